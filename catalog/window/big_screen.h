#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "catalog/control/preview_loader.h"
#include "platform/os/gamepad.h"

class QAbstractItemModel;
class QAction;
class QItemSelectionModel;
class QLabel;
class QLineEdit;
class QScreen;

namespace vdz {

class BigPictureCache;
class BigScreenHints;
class BigScreenList;
class BigScreenMenu;
class CatalogController;

// Big Screen: the catalog on a TV or a handheld, fullscreen, read from across
// the room and driven by a gamepad or the keyboard alone. It is a second face
// of the catalog window: the same rows in the same order and filter, the same
// selection, and Play and Favourite are the catalog's own.
//
//   catalog rows, selection -> BigScreenList;  selected game -> BigPictureCache (threads) -> picture
//   pad (GamepadActions) or keys -> BigScreen -> playRequested, favouriteRequested, the View actions
class BigScreen : public QWidget {
    Q_OBJECT

public:
    // What of the catalog it shows and acts on.
    struct Catalog {
        QAbstractItemModel* rows = nullptr;
        QItemSelectionModel* selection = nullptr;
        // The file name of the game shown in that row.
        std::function<std::string(int row)> gameAt;
        // Where that game's picture lies; nothing while unknown or when it has none.
        std::function<std::optional<PreviewLoader::Request>(const std::string& game)> pictureOf;
        // The games' records and information, and their changes.
        const CatalogController* controller = nullptr;
        QList<QAction*> sorts;  // the View menu's orders
        QAction* favouritesOnly = nullptr;
        QAction* quit = nullptr;
    };

    // How long Back and Start are held to leave.
    static constexpr int kLeaveHoldMilliseconds = Gamepad::kLeaveHoldMilliseconds;

    BigScreen(Catalog catalog, QWidget* parent);
    ~BigScreen() override;

    // Shows it fullscreen on that screen, the selected game (or the first) selected.
    void enter(QScreen* screen);
    // Closes it; left() tells the catalog window to show again.
    void leave();
    bool isOpen() const { return isVisible(); }

    // A gamepad's action while this window is active.
    void padAction(GamepadAction action);
    // The connected controller's family for the hints; None: the keyboard's keys.
    void setFamily(GamepadFamily family);

    // During a run: whether a game Play started runs, and its name. Big
    // Screen stays up underneath, says so, and takes the focus back after.
    void showRun(bool running, const QString& game);
    // What the launch is doing ("Starting <game>..."); empty when it is over.
    void showStage(const QString& text);
    // The chord that stops a running game, named while it runs; none, none named.
    void setStopChord(const QString& chord);
    // Asks for the running game to be stopped (emits stopRequested()).
    void requestStop();

    BigScreenList& list() const { return *list_; }
    BigScreenHints& hints() const { return *hints_; }
    BigScreenMenu& menu() const { return *menu_; }
    BigPictureCache& pictures() const { return *pictures_; }
    bool findOpen() const;

signals:
    void playRequested();
    void favouriteRequested();
    void stopRequested();
    // Big Screen was left: the catalog window shows again.
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void showSelected();
    void showPicture();
    void readAhead();
    void showHints();
    void markFavourite();
    void openMenu();
    void openFind();
    void closeFind();
    void findTyped(const QString& text);
    void nextLetter();
    QSize pictureFrame() const;
    std::string pictureKey(const std::string& game) const;

    Catalog catalog_;
    BigScreenList* list_ = nullptr;
    BigScreenHints* hints_ = nullptr;
    BigScreenMenu* menu_ = nullptr;
    BigPictureCache* pictures_ = nullptr;
    QLabel* picture_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* details_ = nullptr;
    QLabel* running_ = nullptr;
    QLineEdit* find_ = nullptr;
    QRect detailsArea_;  // the title and the details below the picture
    std::string shownGame_;
    QString runningGame_;
    QString stage_;
    QString stopChord_;
    bool runs_ = false;
};

}  // namespace vdz
