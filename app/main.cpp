#include <QApplication>

#include "app/production_services.h"
#include "assets/focus_style.h"
#include "catalog/frm_main.h"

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
    return app.exec();
}
