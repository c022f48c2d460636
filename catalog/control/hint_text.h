#pragma once

#include <QCoreApplication>
#include <QString>

#include "catalog/collection/list_hint.h"

namespace vdz {

// A list hint in the words the user reads.
class HintText {
    Q_DECLARE_TR_FUNCTIONS(HintText)

public:
    static QString of(const ListHint::Parts& parts);
};

}  // namespace vdz
