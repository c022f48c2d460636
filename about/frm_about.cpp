/*
 * Builds a small dialog from places given in twips: a logo, three labels and an OK button. The
 * constructor creates the widgets at their design places and sets texts and fonts. Each show then
 * sizes the labels to their texts, starting again from the design constants rather than from the
 * current geometry, so repeated shows do not make the labels drift.
 */
#include "about/frm_about.h"

#include "platform/qt/device_picture.h"
#include "platform/qt/program_icon.h"
#include "platform/qt/twips.h"
#include "platform/qt/window_placement.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace vdz {

namespace {

// Places as designed, in twips; the labels then fit their texts.
constexpr int kCreator[] = {1920, 120, 765, 195};
constexpr int kLabel1[] = {1800, 360, 1185, 195};
// Only 75 twips wide, so in effect this gives a centre for the year, about 2550 + 37 = 2587, and
// not a box that holds it.
constexpr int kYear[] = {2550, 570, 75, 195};

// Taking the array by reference makes a table with any other number of values than four a compile
// error.
QRect designRect(const int (&r)[4])
{
    return Twips::rect(r[0], r[1], r[2], r[3]);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const int (&place)[4])
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(designRect(place));
    return label;
}

// Keeps the label's left edge, or its centre for a centred one.
void fitToText(QLabel& label, const QRect& design)
{
    // The hint depends on the label's text and font, so both must be set before this runs.
    const QSize size = label.sizeHint();
    QRect fitted(design.topLeft(), size);
    // With a design rectangle at x 100 and 5 pixels wide the centre is 102; a text 28 wide then
    // starts at 102 - 14 = 88.
    if (label.alignment() & Qt::AlignHCenter)
        fitted.moveLeft(design.center().x() - size.width() / 2);
    label.setGeometry(fitted);
}

}  // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About Vadodozav Games ..."));
    setWindowIcon(ProgramIcon::icon());
    setSizeGripEnabled(false);
    resize(Twips::size(3345, 1320));
    WindowPlacement::keepOnScreen(*this);

    Image1_ = new QLabel(this);
    Image1_->setObjectName(QStringLiteral("Image1"));
    Image1_->setPixmap(QPixmap::fromImage(DevicePicture::load(QStringLiteral(":/logo.png"), devicePixelRatioF())));
    // Stretches the pixmap to the label's rectangle, whatever size the picture came in.
    Image1_->setScaledContents(true);
    Image1_->setAccessibleName(tr("Vadodozav logo"));
    Image1_->setGeometry(Twips::rect(120, 120, 1455, 495));

    lblCreator_ = makeLabel(this, "lblCreator", tr("Created by"), kCreator);
    Label1_ = makeLabel(this, "Label1", tr("Vadodozav team"), kLabel1);
    lblYear_ = makeLabel(this, "lblYear", QString(), kYear);
    // The horizontal flag is also what fitToText() tests; the other two labels keep their left
    // edge.
    lblYear_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    const QFont times(QStringLiteral("Times New Roman"), 10, QFont::Normal, true);
    lblCreator_->setFont(times);
    Label1_->setFont(times);
    lblYear_->setFont(QFont(QStringLiteral("Symbol"), 9));
    // Digits only: a symbol font shows letters as Greek ones.
    lblYear_->setText(QStringLiteral("2026"));

    cmdOK_ = new QPushButton(tr("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setGeometry(Twips::rect(1080, 840, 1215, 375));
    cmdOK_->setDefault(true);
    cmdOK_->setFocus();
    // Enter comes through the default button, Escape through reject(): both close the box.
    connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAbout::showEvent(QShowEvent* event)
{
    // Fitting waits for the show, so a text or font set through the label accessors after
    // construction still counts.
    fitLabels();
    QDialog::showEvent(event);
}

void frmAbout::fitLabels()
{
    fitToText(*lblCreator_, designRect(kCreator));
    fitToText(*Label1_, designRect(kLabel1));
    fitToText(*lblYear_, designRect(kYear));
}

}  // namespace vdz
