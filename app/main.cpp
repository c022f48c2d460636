#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/options_location.h"
#include "catalog/frm_main.h"
#include "platform/detached_program_starter.h"
#include "platform/qt_file_open_dialog.h"
#include "platform/qt_message_box.h"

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

// The folder of the running executable, from the kernel's own link as bytes.
std::filesystem::path programDir()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty())
        return self.parent_path();
    return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
}

}  // namespace

int main(int argc, char** argv)
{
    answerCommandLine(argc, argv);
    QApplication app(argc, argv);
    vdz::QtMessageBox messages;
    vdz::QtFileOpenDialog fileDialog;
    vdz::DetachedProgramStarter starter;
    const vdz::Services services{
        messages, fileDialog, starter,
        vdz::OptionsLocation::prepare(programDir(), std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))};
    vdz::frmMain window(services);
    QObject::connect(&window, &vdz::frmMain::exitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.Load();
    window.show();
    return app.exec();
}
