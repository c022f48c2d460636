#include "catalog/control/end_text.h"

#include <cstring>

namespace vdz {

QString EndText::of(const ChildEnd& end)
{
    if (!end.signalled)
        return tr("ended with status %1").arg(end.code);
    // The system's own name for the signal, in the locale's language where it has one.
    const char* name = ::strsignal(end.code);
    if (!name)
        return tr("was killed by signal %1").arg(end.code);
    return tr("was killed by signal %1 (%2)").arg(end.code).arg(QString::fromLocal8Bit(name));
}

}  // namespace vdz
