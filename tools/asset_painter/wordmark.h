#pragma once

#include <QPainterPath>

namespace vdz::assets {

// The name "Vadodozav" in our own geometric letters: round bowls, straight
// stems, one stroke weight. No font is involved, so the shapes are the same
// on every machine.
class Wordmark {
public:
    // Height of V and of the stem of d, relative to the x-height.
    static constexpr double ascender = 1.38;

    // The name as one filled outline in pixels, baseline at y = 0, starting
    // at x = 0. Stems, bars and letter places fall on whole pixels, so the
    // straight edges stay sharp.
    static QPainterPath path(int xHeight);
};

}  // namespace vdz::assets
