#pragma once

#include <QImage>

#include <atomic>
#include <thread>
#include <vector>

namespace vdz {

// The catalog window's logo, its icons and the font database: they take
// milliseconds to load, so they load on threads of their own beside the
// building of the window, which needs them only at its end. The threads end
// with their owner at the latest.
//
// Both may be joined. The pictures come from the program's own resources,
// which are in memory: no file system is touched. The fonts are the files
// Qt's font database reads, which the window's thread would read itself
// before its first text, under the same database: joined, they hold the
// window no longer than it would hold itself. The window joins both while it
// is built, so by its end there is nothing left to join.
class WindowLook {
public:
    // `deviceRatio`: the screen's, which the logo is drawn for.
    explicit WindowLook(double deviceRatio);
    ~WindowLook();
    WindowLook(const WindowLook&) = delete;
    WindowLook& operator=(const WindowLook&) = delete;

    struct Pictures {
        QImage logo;
        std::vector<QImage> icons;
    };
    // Waits for the pictures and hands them over; once.
    Pictures takePictures();
    // Waits until the font database is loaded.
    void waitForFonts();

private:
    std::thread fonts_;
    std::atomic<bool> fontsStarted_ = false;
    std::thread pictures_;
    Pictures loaded_;
};

}  // namespace vdz
