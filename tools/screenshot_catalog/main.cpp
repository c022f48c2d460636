// Shows the catalog window over a game folder and saves screenshots of the
// screen around it: with a preview, without one, with the About box, and with
// the find field over a filtered list.
//   screenshot_catalog <game-folder> <output-folder> <game with a picture> <game without>
// The game folder must hold arvoline.exe (tools/make_demo lays one out). Run on
// a real display (an X server such as Xvfb with a window manager) to see the frames.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "screenshot_setup.h"

#include "app/production_services.h"
#include "catalog/window/frm_main.h"
#include "platform/qt/focus_style.h"

namespace {

// The screen around a window, its frame and a margin, so decorations show.
bool grab(const QWidget& window, const QString& file)
{
    QScreen* screen = window.screen();
    const QRect area = window.frameGeometry().adjusted(-8, -8, 8, 8);
    const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    if (!shot.save(file)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

bool select(vdz::frmMain& window, const QString& game)
{
    auto* list = window.findChild<QListView*>(QStringLiteral("filGames"));
    const QModelIndexList found =
        list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, game, 1, Qt::MatchExactly);
    if (found.isEmpty()) {
        std::fprintf(stderr, "no game %s in the list\n", qPrintable(game));
        return false;
    }
    list->setCurrentIndex(found.first());
    return true;
}

// Runs the steps one after another, each after the window had time to paint.
void runSteps(std::vector<std::function<void()>> steps)
{
    auto shared = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
    auto next = std::make_shared<std::function<void(std::size_t)>>();
    *next = [shared, next](std::size_t i) {
        if (i >= shared->size())
            return;
        QTimer::singleShot(600, [shared, next, i] {
            (*shared)[i]();
            (*next)(i + 1);
        });
    };
    (*next)(0);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    vdz::FocusStyle::install();
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: screenshot_catalog <game-folder> <output-folder> <game with a picture> <game without>\n");
        return 2;
    }
    const QString gameFolder = QDir(QFile::decodeName(argv[1])).absolutePath();
    const QDir out(QFile::decodeName(argv[2]));
    const QString withPicture = QFile::decodeName(argv[3]);
    const QString withoutPicture = QFile::decodeName(argv[4]);

    // A program folder of its own, with options naming the folder's emulator.
    QTemporaryDir programDir;
    if (!programDir.isValid())
        return 1;
    const std::filesystem::path programPath = QFile::encodeName(programDir.path()).toStdString();
    if (!ScreenshotSetup::writeOptions(programPath, gameFolder))
        return 1;

    const vdz::ProductionServices production(programPath);
    const vdz::Services& services = production.services();
    vdz::frmMain window(services);
    window.Load();
    window.show();

    int failures = 0;
    runSteps({
        [&] { failures += !select(window, withPicture); },
        [&] { failures += !grab(window, out.filePath(QStringLiteral("catalog_preview.png"))); },
        [&] { failures += !select(window, withoutPicture); },
        [&] { failures += !grab(window, out.filePath(QStringLiteral("catalog_nopreview.png"))); },
        [&] {
            // The About box is modal: grab and close it from inside its own loop.
            QTimer::singleShot(600, [&] {
                if (QWidget* box = QApplication::activeModalWidget()) {
                    failures += !grab(*box, out.filePath(QStringLiteral("about.png")));
                    box->close();
                } else {
                    ++failures;
                }
            });
            window.findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
        },
        [&] {
            // Ctrl+F and a few letters, as typed.
            window.findChild<QAction*>(QStringLiteral("mnuFind"))->trigger();
            auto* field = window.findChild<QLineEdit*>(QStringLiteral("txtFind"));
            for (const QChar c : QStringLiteral("er")) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(field, &press);
            }
        },
        [&] { failures += !grab(window, out.filePath(QStringLiteral("catalog_find.png"))); },
        [&] { app.exit(failures == 0 ? 0 : 1); },
    });
    return app.exec();
}
