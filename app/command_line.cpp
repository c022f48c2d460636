/*
 * Turns the program's arguments into a Request and carries a Request as bytes between two starts
 * of the catalog. parseBytes decodes the arguments for parse, then swaps the game's text back for
 * the bytes it came from. parse drops Qt's own options, lets QCommandLineParser read the rest and
 * settles the action, the game and whether it plays. handOverMessage and fromHandOver are the two
 * ends of one text format and must change together. Nothing here prints or exits; that is left to
 * the caller.
 */
#include "app/command_line.h"

#include <QCommandLineParser>
#include <QFile>

#include <array>
#include <cstring>
#include <map>
#include <string_view>

namespace vdz {

namespace {

// Qt's own options, which QApplication takes out of the arguments itself.
constexpr std::array<const char*, 16> kQtOptionsWithValue{"platform",        "platformpluginpath",
                                                          "platformtheme",   "plugin",
                                                          "qwindowgeometry", "geometry",
                                                          "qwindowtitle",    "title",
                                                          "qwindowicon",     "icon",
                                                          "display",         "name",
                                                          "session",         "style",
                                                          "stylesheet",      "qmljsdebugger"};
constexpr std::array<const char*, 5> kQtFlags{"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The option's name without its dashes, when it is one of Qt's.
bool isQtOption(const QString& argument, bool& takesValue)
{
    // A bare "--" is left for QCommandLineParser, where it ends the options. takesValue is written
    // only on a match, so the caller sets it beforehand.
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("--"))
        return false;
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    for (const char* option : kQtOptionsWithValue)
        if (name == QLatin1String(option)) {
            takesValue = true;
            return true;
        }
    for (const char* option : kQtFlags)
        if (name == QLatin1String(option)) {
            takesValue = false;
            return true;
        }
    return false;
}

}  // namespace

CommandLine::Request CommandLine::parse(const QStringList& arguments)
{
    QStringList ours;
    QString platform;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        bool takesValue = false;
        // Argument 0 is kept whatever it looks like, because QCommandLineParser::parse takes the
        // first entry for the program's name and skips it.
        if (i > 0 && isQtOption(arguments[i], takesValue)) {
            // Of the options with a value just "platform" ends in that word, so this fits one dash
            // or two. A later value overrides an earlier one.
            if (takesValue && i + 1 < arguments.size() && arguments[i].endsWith(QLatin1String("platform")))
                platform = arguments[i + 1];
            if (takesValue)
                ++i;
            continue;
        }
        ours << arguments[i];
    }

    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("help-all")}, {});
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
    const QCommandLineOption select(QStringLiteral("select"), {}, QStringLiteral("game"));
    const QCommandLineOption newInstance(QStringLiteral("new-instance"), {});
    const QCommandLineOption bigScreen(QStringLiteral("big-screen"), {});
    parser.addOptions({help, version, select, newInstance, bigScreen});
    parser.addPositionalArgument(QStringLiteral("game"), {});

    Request request;
    request.platform = platform;
    if (!parser.parse(ours)) {
        request.action = Action::UsageError;
        // Stands for failures such as --select without its value; an unknown option replaces it
        // below, one letter with one dash (-x), a longer name with two (--bogus).
        request.error = parser.errorText();
        // The option named as typed, dashes and all.
        if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
            request.error =
                tr("Unknown option '%1'.")
                    .arg((unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + unknown.first());
        return request;
    }
    if (parser.isSet(help)) {
        request.action = Action::Help;
        return request;
    }
    if (parser.isSet(version)) {
        request.action = Action::Version;
        return request;
    }
    const QStringList positional = parser.positionalArguments();
    // --select counts once however often it is given, and value() then yields the last one.
    // "--select a.gcs b.gcs" makes 1 + 1 = 2 and is refused.
    const qsizetype games = positional.size() + (parser.isSet(select) ? 1 : 0);
    if (games > 1) {
        request.action = Action::UsageError;
        request.error = tr("One game at a time.");
        return request;
    }
    request.newInstance = parser.isSet(newInstance);
    request.bigScreen = parser.isSet(bigScreen);
    if (parser.isSet(select)) {
        request.game = std::filesystem::path(QFile::encodeName(parser.value(select)).toStdString());
    } else if (!positional.isEmpty()) {
        request.game = std::filesystem::path(QFile::encodeName(positional.first()).toStdString());
        request.play = !request.bigScreen;
    }
    // "--select=" or an empty argument sets the optional to an empty path, which is not the same
    // as no game; without this check it would pass as a request for one.
    if (request.game && request.game->empty()) {
        request.action = Action::UsageError;
        request.error = tr("The game's path is empty.");
    }
    return request;
}

// The text is what gets parsed, and bytesOf remembers which bytes each text came from. In a UTF-8
// locale a byte 0xFF in a name decodes to U+FFFD, and encoding that again would name another file.
CommandLine::Request CommandLine::parseBytes(const QList<QByteArray>& arguments)
{
    // Qt reads arguments as text, which loses bytes that are no text in the
    // locale's encoding: what each argument (and --select='s value) was.
    QStringList decoded;
    std::map<QString, QByteArray> bytesOf;
    for (const QByteArray& argument : arguments) {
        decoded << QFile::decodeName(argument);
        // emplace keeps the first entry, so of two arguments that decode to the same text the
        // earlier one's bytes are used.
        bytesOf.emplace(decoded.last(), argument);
        constexpr std::string_view kSelect = "--select=";
        if (argument.startsWith(QByteArrayView(kSelect.data(), static_cast<qsizetype>(kSelect.size()))))
            bytesOf.emplace(decoded.last().mid(static_cast<qsizetype>(kSelect.size())),
                            argument.mid(static_cast<qsizetype>(kSelect.size())));
    }
    Request request = parse(decoded);
    if (request.game) {
        // parse encoded the game's name from text; decoding it again gives back the key. When no
        // entry matches, the path from parse stays.
        const auto found = bytesOf.find(QFile::decodeName(QByteArray::fromStdString(request.game->string())));
        if (found != bytesOf.end())
            request.game = std::filesystem::path(found->second.toStdString());
    }
    return request;
}

namespace {

// Each verb ends in a newline and the path is all that follows it, so a path that holds newlines
// itself comes through whole.
constexpr char kPlay[] = "play\n";
constexpr char kSelect[] = "select\n";
constexpr char kShow[] = "show\n";
// Put before the rest: Big Screen opens first.
constexpr char kBigScreen[] = "big-screen\n";

}  // namespace

// A selected game in Big Screen becomes "big-screen\nselect\n/g/a.gcs". Only bigScreen, the game
// and play travel; newInstance and platform stay with the start that read them.
QByteArray CommandLine::handOverMessage(const Request& request)
{
    const QByteArray first = request.bigScreen ? kBigScreen : "";
    if (!request.game)
        return first + kShow;
    return first + QByteArray(request.play ? kPlay : kSelect) + QByteArray::fromStdString(request.game->string());
}

CommandLine::Request CommandLine::fromHandOver(const QByteArray& whole)
{
    Request request;
    QByteArray message = whole;
    if (message.startsWith(kBigScreen)) {
        request.bigScreen = true;
        message.remove(0, static_cast<qsizetype>(std::strlen(kBigScreen)));
    }
    for (const char* verb : {kPlay, kSelect}) {
        // A verb with no path behind it sets no game, so an empty path is never handed on. "show"
        // and unknown messages match neither verb and also leave the request without a game.
        if (message.startsWith(verb) && message.size() > static_cast<qsizetype>(std::strlen(verb))) {
            request.game = std::filesystem::path(message.mid(std::strlen(verb)).toStdString());
            // Compares addresses, not text: verb points to one of the two arrays in the list, so
            // the pointer tells which.
            request.play = verb == kPlay;
        }
    }
    return request;
}

QString CommandLine::usage()
{
    return tr(
        "Usage: vadodozav [--new-instance] [--big-screen] [GAME.gcs | --select GAME.gcs]\n"
        "       vadodozav --help | --version\n");
}

QString CommandLine::help()
{
    // The long text is one source string and the key to its translations: any edit leaves them
    // unmatched until they are updated too.
    return usage() + QLatin1Char('\n')
        + tr("A game catalog for the Arvoline emulator: it lists the games (*.gcs) in the\n"
             "emulator's folder, shows the selected game's preview picture and starts the\n"
             "emulator with the game and the switches set in Options.\n"
             "\n"
             "A second start on the same display hands its game to the catalog already\n"
             "open, which comes to the front, and ends.\n"
             "\n"
             "Options:\n"
             "  GAME.gcs           select that game and play it\n"
             "  --select GAME.gcs  select that game only\n"
             "  --new-instance     open another catalog even when one is open\n"
             "  --big-screen       open fullscreen, for a TV and a gamepad; a game given is\n"
             "                     selected\n"
             "  -h, --help         print this help and exit\n"
             "  -v, --version      print the version and exit\n"
             "\n"
             "Files:\n"
             "  options.arv        the emulator's options. Beside the program for a copy of\n"
             "                     the user's own (a file there already, or a folder the user\n"
             "                     owns outside the system's folders), else\n"
             "                     $XDG_CONFIG_HOME/vadodozav/options.arv\n"
             "                     (~/.config/vadodozav/options.arv when unset).\n"
             "  library.sqlite     favourites and what was played, beside options.arv.\n"
             "  logs               the emulator's output of the last runs, in\n"
             "                     $XDG_STATE_HOME/vadodozav/ (~/.local/state/vadodozav/).\n"
             "\n"
             "Environment:\n"
             "  WINE               the Wine that starts a Windows emulator (a path or a\n"
             "                     command); wine on PATH when unset\n"
             "  WINEPREFIX         the Wine prefix; when unset the catalog's own,\n"
             "                     $XDG_DATA_HOME/vadodozav/wine (~/.local/share/vadodozav/wine)\n"
             "  XDG_CONFIG_HOME    where the options live; ~/.config when unset\n"
             "  XDG_DATA_HOME      the user's data folder (~/.local/share), where a desktop\n"
             "                     finds the program's entry and the *.gcs file type\n"
             "  XDG_RUNTIME_DIR    where the open catalog listens for a second start\n"
             "\n"
             "The manual page vadodozav(6) says more.\n");
}

QString CommandLine::version()
{
    return QStringLiteral("vadodozav %1\n").arg(QStringLiteral(VADODOZAV_VERSION));
}

}  // namespace vdz
