#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/command_line.h"
#include "app/no_display_guard.h"
#include "app/options_location.h"
#include "app/production_services.h"
#include "app/translation.h"
#include "catalog/collection/library_writer.h"
#include "catalog/control/catalog_controller.h"
#include "catalog/control/library.h"
#include "catalog/window/big_screen.h"
#include "catalog/window/frm_main.h"
#include "catalog/window/gamepad_actions.h"
#include "platform/os/catalog_log.h"
#include "platform/os/malloc_arenas.h"
#include "platform/os/program_location.h"
#include "platform/os/sdl_gamepad.h"
#include "platform/os/session_bus.h"
#include "platform/qt/display_text.h"
#include "platform/qt/focus_style.h"
#include "platform/qt/instance_channel.h"
#include "platform/qt/qt_message_box.h"

namespace {

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

// --help, --version and usage errors answer on the terminal before any window
// system is needed; what is left is the request for the catalog.
std::optional<vdz::CommandLine::Request> answerCommandLine(int argc, char** argv, int& status)
{
    // A game's path as the bytes it was given in.
    QList<QByteArray> arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    QCoreApplication terminal(argc, argv);
    vdz::Translation::install(terminal);
    vdz::CommandLine::Request request = vdz::CommandLine::parseBytes(arguments);
    switch (request.action) {
    case vdz::CommandLine::Action::Help:
        print(stdout, vdz::CommandLine::help());
        status = 0;
        return std::nullopt;
    case vdz::CommandLine::Action::Version:
        print(stdout, vdz::CommandLine::version());
        status = 0;
        return std::nullopt;
    case vdz::CommandLine::Action::UsageError:
        print(stderr, QStringLiteral("vadodozav: %1\n").arg(request.error) + vdz::CommandLine::usage());
        status = 2;
        return std::nullopt;
    case vdz::CommandLine::Action::Run:
        break;
    }
    // A later start hands the game on from another working folder.
    if (request.game)
        request.game = std::filesystem::absolute(*request.game).lexically_normal();
    return request;
}

// The catalog already open on this display takes the request: true when it did.
// Otherwise this start listens for later ones.
bool handedOver(const vdz::CommandLine::Request& request, vdz::InstanceChannel*& channel, QObject& owner)
{
    if (request.newInstance)
        return false;
    const QByteArray display = qgetenv(qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ? "WAYLAND_DISPLAY" : "DISPLAY");
    const QByteArray name = QGuiApplication::platformName().toLocal8Bit() + '-' + display;
    std::string why;
    const std::optional<std::filesystem::path> socket =
        vdz::InstanceChannel::socketFor(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), name.constData(), why);
    if (!socket)
        return false;  // no folder of the user's own to meet in: each start on its own
    auto* candidate = new vdz::InstanceChannel(*socket, &owner);
    candidate->setObjectName(QStringLiteral("instanceChannel"));
    const QByteArray message = vdz::CommandLine::handOverMessage(request);
    constexpr int kWait = 3000;
    if (candidate->handOver(message, kWait))
        return true;
    if (candidate->listen(why)) {
        channel = candidate;
        return false;
    }
    // Another start won the race to listen: hand over to it.
    if (candidate->handOver(message, kWait))
        return true;
    print(stderr,
          QCoreApplication::translate("main", "vadodozav: %1; this catalog runs on its own.\n")
              .arg(vdz::DisplayText::of(why)));
    delete candidate;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    int status = 0;
    const std::optional<vdz::CommandLine::Request> request = answerCommandLine(argc, argv, status);
    if (!request)
        return status;
    vdz::SessionBus::keepFromLaunching();
    vdz::MallocArenas::shareAmongThreads();
    auto noDisplay = std::make_unique<vdz::NoDisplayGuard>(vdz::NoDisplayGuard::reasonFor(request->platform));
    QApplication app(argc, argv);
    noDisplay.reset();
    vdz::Translation::install(app);

    vdz::InstanceChannel* channel = nullptr;
    if (handedOver(*request, channel, app))
        return 0;

    vdz::FocusStyle::install();
    // The options file lies beside the executable or, for a system install, in
    // the user's config folder: the program's folder as the file system spells
    // it, or no start at all.
    std::string why;
    const std::optional<std::filesystem::path> programDir = vdz::ProgramLocation::folder(why);
    if (!programDir) {
        vdz::QtMessageBox().show(nullptr,
                                 QCoreApplication::translate("main", "The program's own folder cannot be found: %1")
                                     .arg(vdz::DisplayText::of(why)));
        return 1;
    }
    const vdz::ProductionServices production(
        vdz::OptionsLocation::prepare(*programDir, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
    vdz::frmMain window(production.services());
    QObject::connect(&window, &vdz::frmMain::exitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (channel) {
        QObject::connect(channel, &vdz::InstanceChannel::requested, &window, [&window](const QByteArray& message) {
            const vdz::CommandLine::Request handed = vdz::CommandLine::fromHandOver(message);
            if (handed.bigScreen)
                window.openBigScreen();
            window.bringToFront();
            if (handed.game)
                window.openGame(*handed.game, handed.play);
        });
    }
    // Controllers are looked for once the window is painted, on the gamepad
    // layer's own thread.
    vdz::SdlGamepad gamepad;
    vdz::GamepadActions pad(window, gamepad);
    QObject::connect(&window.controller(), &vdz::CatalogController::runningChanged, &pad,
                     &vdz::GamepadActions::setPaused);
    QObject::connect(&window, &vdz::frmMain::bigScreenBuilt, &pad, &vdz::GamepadActions::setBigScreen);
    pad.startAfterFirstPaint();
    window.Load();
    if (request->bigScreen)
        window.openBigScreen();
    else
        window.show();
    if (request->game)
        window.openGame(*request->game, request->play);
    status = app.exec();
    // A later start meets no catalog that is ending, and opens its own. Then
    // one bounded wait for what the library has not saved; what it gives up
    // is said where it can still be read.
    delete channel;
    const QString lost = window.controller().library().finish(vdz::LibraryWriter::kEndWait);
    if (!lost.isEmpty())
        vdz::CatalogLog::warn(lost.toLocal8Bit().toStdString());
    return status;
}
