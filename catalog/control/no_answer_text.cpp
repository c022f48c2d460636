/*
 * Words the message for a folder that gives no answer, adding a closing '/' unless the name is
 * empty.
 */
#include "catalog/control/no_answer_text.h"

#include "platform/qt/display_text.h"

#include <string>

namespace vdz {

QString NoAnswerText::of(std::string_view folder)
{
    std::string named(folder);
    if (!named.empty() && named.back() != '/')
        named.push_back('/');
    return tr("The game folder %1 does not answer.").arg(DisplayText::of(named));
}

}  // namespace vdz
