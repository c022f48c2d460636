#pragma once

#include <QString>

namespace vdz {

// While it lives, Qt failing to reach any window system ends the program with
// one line on standard error and status 1, instead of Qt's abort: no display,
// an unknown QT_QPA_PLATFORM or -platform. Qt's own lines about the platform
// plugin are kept back meanwhile.
class NoDisplayGuard {
public:
    // `why`: what the line says after "vadodozav: ".
    explicit NoDisplayGuard(const QString& why);
    ~NoDisplayGuard();
    NoDisplayGuard(const NoDisplayGuard&) = delete;
    NoDisplayGuard& operator=(const NoDisplayGuard&) = delete;

    // What the line says for this environment and Qt's arguments.
    static QString reasonFor(const QString& platformArgument);
};

}  // namespace vdz
