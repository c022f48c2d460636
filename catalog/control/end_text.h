#pragma once

#include <QCoreApplication>
#include <QString>

#include "platform/os/process_launcher.h"

namespace vdz {

// How a program ended, in the user's language: "ended with status 3", "was
// killed by signal 11 (Segmentation fault)". The run log keeps the words the
// system layer writes.
class EndText {
    Q_DECLARE_TR_FUNCTIONS(EndText)

public:
    static QString of(const ChildEnd& end);
};

}  // namespace vdz
