#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <string>

#include "options/options_load.h"

namespace vdz {

class GameInfoFile;
struct GameSort;

// What the catalog controller asks of the window and tells it to show. The
// window implements it; a test may script it. Every call comes on the
// window's thread.
class CatalogView {
public:
    virtual ~CatalogView() = default;

    // The View menu's choices.
    struct Choices {
        const GameSort* sort = nullptr;
        bool favouritesOnly = false;
        bool ownOptionsOnly = false;
        bool showTitles = false;
    };

    // The selected game's file name as listed; empty when none is selected.
    virtual std::string selectedGame() const = 0;
    // The preview frame in device pixels: pictures are read at that size.
    virtual QSize previewFrame() const = 0;
    // The user's game named from outside: selected in that row of the list
    // and given the focus; false when the list does not show it.
    virtual bool selectGame(int row) = 0;

    // A fresh list: no game selected.
    virtual void listReset() = 0;
    // What the empty list says.
    virtual void showHint(const QString& text) = 0;
    // The preview: the picture; the last one gone while the next is slow (the
    // words stay as they are); none, with the words that say so; or nothing,
    // no game being previewed.
    virtual void showPicture(const QImage& picture) = 0;
    virtual void clearPicture() = 0;
    virtual void showNotAvailable() = 0;
    virtual void showNoPreview() = 0;
    // The list in the order and filter chosen, the menu checked to match.
    virtual void showView(const Choices& choices) = 0;
    // The list's rows from the game information file: its titles when `titles`.
    virtual void showInformation(std::shared_ptr<const GameInfoFile> file, bool titles) = 0;
    // At start, the game selected at the last end, in that row of the list.
    virtual void restoreGame(int row) = 0;
    // A message over the window, closed before it returns.
    virtual void tell(const QString& text) = 0;
    // The Options dialog, opened with the options file read off the window's
    // thread (at the first start, before the list is filled).
    virtual void editOptions(OptionsLoad load) = 0;
};

}  // namespace vdz
