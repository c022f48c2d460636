#include <QApplication>
#include <QTimer>

#include "catalog/frm_main.h"
#include "catalog/gamepad_actions.h"
#include "display/focus_style.h"
#include "platform/detached_program_starter.h"
#include "platform/qt_file_open_dialog.h"
#include "platform/qt_message_box.h"
#include "platform/sdl_gamepad.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vdz::FocusStyle::install();
    vdz::QtMessageBox messages;
    vdz::QtFileOpenDialog fileDialog;
    vdz::DetachedProgramStarter starter;
    const vdz::Services services{messages, fileDialog, starter,
                                 QCoreApplication::applicationDirPath().toStdString()};
    vdz::frmMain window(services);
    QObject::connect(&window, &vdz::frmMain::exitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.Load();
    window.show();
    // Controllers are looked for once the window is on its way, on the
    // gamepad layer's own thread.
    vdz::SdlGamepad gamepad;
    vdz::GamepadActions pad(window, gamepad);
    QTimer::singleShot(0, &pad, &vdz::GamepadActions::start);
    return app.exec();
}
