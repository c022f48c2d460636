#include <QApplication>
#include <QTimer>

#include "app/production_services.h"
#include "assets/focus_style.h"
#include "catalog/frm_main.h"
#include "catalog/gamepad_actions.h"
#include "platform/display_text.h"
#include "platform/qt_message_box.h"
#include "platform/sdl_gamepad.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vdz::FocusStyle::install();
    // The options file lies beside the executable: its folder as the file
    // system spells it, or no start at all.
    std::string why;
    const std::optional<std::filesystem::path> programDir = vdz::ProductionServices::programFolder(why);
    if (!programDir) {
        vdz::QtMessageBox().show(nullptr, QStringLiteral("The program's own folder cannot be found: %1")
                                              .arg(vdz::DisplayText::of(why)));
        return 1;
    }
    const vdz::ProductionServices production(*programDir);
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
