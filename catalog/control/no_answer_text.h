#pragma once

#include <QCoreApplication>
#include <QString>

#include <string_view>

namespace vdz {

// What the user is told when a look at the game folder outlasts the bound:
// the folder as the Game Path names it, ending with '/', however the look
// came to it.
class NoAnswerText {
    Q_DECLARE_TR_FUNCTIONS(NoAnswerText)

public:
    static QString of(std::string_view folder);
};

}  // namespace vdz
