#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

namespace vdz {

// What the command line asks for. Qt's own window-system options (-platform,
// -display, -style, ...) are left to the application; anything else unknown is
// a usage error.
class CommandLine {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    enum class Action { Run, Help, Version, UsageError };

    struct Request {
        Action action = Action::Run;
        QString error;                              // for UsageError
        std::optional<std::filesystem::path> game;  // as given, the file system's bytes
        bool play = false;                          // a bare game plays; --select only selects
        bool newInstance = false;
        bool bigScreen = false;  // opens in Big Screen; a game given is selected
        QString platform;        // -platform's value, when given
    };

    // arguments[0] is the program.
    static Request parse(const QStringList& arguments);
    // The same from the arguments' bytes (argv), the game kept as its bytes
    // whatever their encoding.
    static Request parseBytes(const QList<QByteArray>& arguments);

    // A request as a later start hands it to the catalog that is open, and back.
    static QByteArray handOverMessage(const Request& request);
    static Request fromHandOver(const QByteArray& message);

    static QString usage();
    static QString help();
    static QString version();
};

}  // namespace vdz
