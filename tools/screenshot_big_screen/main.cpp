// Opens Big Screen over a game folder and saves a screenshot of the whole
// screen, with the hints of a controller family, or a game shown running.
//   screenshot_big_screen <game-folder> <output.png> <game to select>
//                         <none|xbox|playstation|nintendo|other> [running]
// The game folder must hold arvoline.exe (tools/make_demo lays one out). Run
// on a real display (Xvfb with a window manager); LANGUAGE picks the texts.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QListView>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "screenshot_setup.h"

#include "app/production_services.h"
#include "app/translation.h"
#include "catalog/control/catalog_controller.h"
#include "catalog/control/game_launch.h"
#include "catalog/window/big_screen.h"
#include "catalog/window/frm_main.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vdz::Translation::install(app);
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: screenshot_big_screen <game-folder> <output.png> <game> <family> [running]\n");
        return 2;
    }
    const QString gameFolder = QDir(QFile::decodeName(argv[1])).absolutePath();
    const QString out = QFile::decodeName(argv[2]);
    const QString game = QFile::decodeName(argv[3]);
    const std::map<std::string, vdz::GamepadFamily> families{{"none", vdz::GamepadFamily::None},
                                                             {"xbox", vdz::GamepadFamily::Xbox},
                                                             {"playstation", vdz::GamepadFamily::PlayStation},
                                                             {"nintendo", vdz::GamepadFamily::Nintendo},
                                                             {"other", vdz::GamepadFamily::Other}};
    const auto family = families.find(argv[4]);
    if (family == families.end()) {
        std::fprintf(stderr, "unknown family %s\n", argv[4]);
        return 2;
    }
    const bool running = argc == 6 && std::strcmp(argv[5], "running") == 0;

    QTemporaryDir programDir;
    if (!programDir.isValid())
        return 1;
    const std::filesystem::path programPath = QFile::encodeName(programDir.path()).toStdString();
    if (!ScreenshotSetup::writeOptions(programPath, gameFolder))
        return 1;

    const vdz::ProductionServices production(programPath);
    vdz::frmMain window(production.services());
    window.Load();
    window.show();
    int status = 1;
    QTimer::singleShot(800, [&] {
        auto* list = window.findChild<QListView*>(QStringLiteral("filGames"));
        const QModelIndexList found =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, game, 1, Qt::MatchExactly);
        if (found.isEmpty()) {
            std::fprintf(stderr, "no game %s in the list\n", qPrintable(game));
            app.exit(1);
            return;
        }
        list->setCurrentIndex(found.first());
        window.openBigScreen();
        window.bigScreen().setFamily(family->second);
        // As Play's start would tell it.
        if (running)
            emit window.controller().launch().gameStarted(game, QDateTime::currentDateTime());
    });
    QTimer::singleShot(2500, [&] {
        QScreen* screen = window.bigScreen().screen();
        const QPixmap shot = screen->grabWindow(0);
        if (shot.save(out)) {
            std::printf("%s\n", qPrintable(out));
            status = 0;
        }
        app.exit(status);
    });
    return app.exec();
}
