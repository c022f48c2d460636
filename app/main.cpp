#include <QApplication>

#include "catalog/frm_main.h"
#include "display/focus_style.h"
#include "platform/detached_program_starter.h"
#include "platform/program_location.h"
#include "platform/qt_file_open_dialog.h"
#include "platform/qt_message_box.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vdz::FocusStyle::install();
    vdz::QtMessageBox messages;
    vdz::QtFileOpenDialog fileDialog;
    vdz::DetachedProgramStarter starter;
    // The options file lies beside the executable: its folder as the file
    // system spells it, or no start at all.
    std::string why;
    const std::optional<std::filesystem::path> programDir = vdz::ProgramLocation::folder(why);
    if (!programDir) {
        messages.show(nullptr, QStringLiteral("The program's own folder cannot be found: %1")
                                   .arg(QString::fromLocal8Bit(why)));
        return 1;
    }
    const vdz::Services services{messages, fileDialog, starter, *programDir};
    vdz::frmMain window(services);
    QObject::connect(&window, &vdz::frmMain::exitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.Load();
    window.show();
    return app.exec();
}
