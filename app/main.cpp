#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdlib>

#include "app/options_location.h"
#include "app/production_services.h"
#include "assets/focus_style.h"
#include "catalog/frm_main.h"
#include "catalog/game_launch.h"
#include "catalog/gamepad_actions.h"
#include "platform/display_text.h"
#include "platform/program_location.h"
#include "platform/qt_message_box.h"
#include "platform/sdl_gamepad.h"

namespace {

// --help and --version answer on the terminal and end the run, before any
// window system is needed; every other argument is ignored.
void answerCommandLine(int argc, char** argv)
{
    QCoreApplication terminal(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(VADODOZAV_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A game catalog for the Arvoline emulator: lists its games and starts them."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.parse(terminal.arguments());
    if (parser.isSet(help))
        parser.showHelp(0);
    if (parser.isSet(version))
        parser.showVersion();
}

}  // namespace

int main(int argc, char** argv)
{
    answerCommandLine(argc, argv);
    QApplication app(argc, argv);
    vdz::FocusStyle::install();
    // The options file lies beside the executable or, for a system install, in
    // the user's config folder: the program's folder as the file system spells
    // it, or no start at all.
    std::string why;
    const std::optional<std::filesystem::path> programDir = vdz::ProgramLocation::folder(why);
    if (!programDir) {
        vdz::QtMessageBox().show(
            nullptr, QStringLiteral("The program's own folder cannot be found: %1").arg(vdz::DisplayText::of(why)));
        return 1;
    }
    const vdz::ProductionServices production(
        vdz::OptionsLocation::prepare(*programDir, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")));
    vdz::frmMain window(production.services());
    QObject::connect(&window, &vdz::frmMain::exitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    window.Load();
    window.show();
    // Controllers are looked for once the window is on its way, on the
    // gamepad layer's own thread.
    vdz::SdlGamepad gamepad;
    vdz::GamepadActions pad(window, gamepad);
    QObject::connect(&window.launch(), &vdz::GameLaunch::runningChanged, &pad, &vdz::GamepadActions::setPaused);
    QTimer::singleShot(0, &pad, &vdz::GamepadActions::start);
    return app.exec();
}
