#pragma once

class QCoreApplication;

namespace vdz {

// The program's texts in the user's language (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG), where a translation of them is built in; English otherwise.
class Translation {
public:
    static void install(QCoreApplication& application);
};

}  // namespace vdz
