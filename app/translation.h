#pragma once

#include <QLocale>

class QCoreApplication;

namespace vdz {

// The program's texts in the user's language (LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG), where a translation of them is built in; English otherwise. Qt's
// own texts come from Qt's translation for that language where installed.
class Translation {
public:
    static void install(QCoreApplication& application, const QLocale& locale = QLocale());
};

}  // namespace vdz
