#include <QApplication>
#include <QTimer>

#include "app/production_services.h"
#include "assets/focus_style.h"
#include "catalog/frm_main.h"
#include "catalog/gamepad_actions.h"
#include "platform/sdl_gamepad.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vdz::FocusStyle::install();
    const vdz::ProductionServices production(vdz::ProductionServices::programFolder());
    vdz::frmMain window(production.services());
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
