/*
 * Lays out controls in a bare window and checks the font chosen for them: the same family, and
 * smaller only when a text that cannot be scrolled would be cut. A table case builds its controls,
 * choose() picks a font from the window, and fits() confirms it; where shrinking was due, a
 * slightly larger size must fail. The last test covers a text that fits at no size.
 */
#include "options_dialog/fitting_font.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace vdz {
namespace {

TEST(FittingFont, ShrinksOnlyWhileAFixedTextWouldBeCut)
{
    // The tight controls are sized for the toolkit's font at two thirds of its
    // size, so the cases hold whatever font the desktop has.
    const int em = QFontMetrics(QFont()).height();
    QFont smallFont;
    smallFont.setPointSizeF(smallFont.pointSizeF() * 2 / 3);
    const QFontMetrics small(smallFont);
    // Leaves one pixel beyond the text's width in the small font, so that font fits and the
    // full-size one does not.
    auto roomFor = [&small](const QString& text) { return small.horizontalAdvance(text) + 1; };
    const QString sampling = QStringLiteral("Sampling Rate of Sound");
    const QString caption = QStringLiteral("Joystic:");
    const QString status = QStringLiteral("Screen Synchronization Disabled");
    const QString entry = QStringLiteral("Ultrasound Nax (CS4231 Codec)");
    const struct {
        const char* name;
        std::function<void(QWidget&)> build;
        bool shrinks;
    } cases[] = {
        {"roomy controls",
         [em](QWidget& w) {
             auto* label = new QLabel(QStringLiteral("Horizontal Resolution"), &w);
             label->setWordWrap(true);
             label->setGeometry(0, 0, 30 * em, 3 * em);
             (new QCheckBox(QStringLiteral("VSync"), &w))->setGeometry(0, 3 * em, 30 * em, 2 * em);
         },
         false},
        {"label wrapping past its height",
         [&](QWidget& w) {
             auto* label = new QLabel(sampling, &w);
             label->setWordWrap(true);
             // There is height for one line of the small font; at the normal size the text would
             // need a second line.
             label->setGeometry(0, 0, roomFor(sampling), small.height() + 1);
         },
         true},
        {"check-box caption",
         [&](QWidget& w) {
             auto* box = new QCheckBox(caption, &w);
             // The indicator and its gap take their share of the width first, so the style is
             // asked for both and the caption keeps just roomFor(caption).
             const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth)
                 + box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
             box->resize(indicator + roomFor(caption), 2 * em);
         },
         true},
        {"read-only text",
         [&](QWidget& w) {
             auto* edit = new QLineEdit(status, &w);
             edit->setReadOnly(true);
             // The 12 pixels allow for the frame and margins. The typed-text case has the same
             // size without the read-only flag and must not shrink.
             edit->resize(roomFor(status) + 12, 2 * em);
         },
         true},
        {"typed text scrolls instead",
         [&](QWidget& w) { (new QLineEdit(status, &w))->resize(roomFor(status) + 12, 2 * em); }, false},
        {"list entry",
         [&](QWidget& w) {
             auto* combo = new QComboBox(&w);
             // The first entry becomes the current one, so the long entry is not on show: the font
             // must suit the whole list, not just the selected text.
             combo->addItems({QStringLiteral("Silence"), entry});
             combo->resize(roomFor(entry) + 3 * em, 2 * em);
         },
         true},
    };
    for (const auto& c : cases) {
        QWidget window;
        c.build(window);
        const QFont original = window.font();
        const QFont chosen = FittingFont::choose(window);
        EXPECT_EQ(chosen.family(), original.family()) << c.name;
        if (c.shrinks) {
            EXPECT_LT(chosen.pointSizeF(), original.pointSizeF()) << c.name;
        } else {
            EXPECT_EQ(chosen.pointSizeF(), original.pointSizeF()) << c.name;
        }
        EXPECT_TRUE(FittingFont::fits(window, chosen)) << c.name;
        // Half a point larger would cut the text again.
        QFont larger = chosen;
        larger.setPointSizeF(chosen.pointSizeF() + 0.5);
        if (c.shrinks) {
            EXPECT_FALSE(FittingFont::fits(window, larger)) << c.name;
        }
    }
}

TEST(FittingFont, StopsAtTheSmallestSizeWhenNothingFits)
{
    QWidget window;
    auto* label = new QLabel(QStringLiteral("Unbreakable-text-that-no-font-size-can-fit"), &window);
    label->setWordWrap(true);
    label->setGeometry(0, 0, 10, 5);
    const QFont chosen = FittingFont::choose(window);
    // Shrinking ends at this limit even though the text is still cut.
    EXPECT_EQ(chosen.pointSizeF(), FittingFont::kSmallestPointSize);
    EXPECT_FALSE(FittingFont::fits(window, chosen));
}

}  // namespace
}  // namespace vdz
