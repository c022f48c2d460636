/*
 * A strip over the bottom edge of another widget, with a text and, where asked, a Cancel button
 * whose click is passed on as a signal. It shares that widget's parent, so the widget's geometry()
 * serves it unconverted.
 */
#include "catalog/window/launch_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace vdz {

LaunchBanner::LaunchBanner(QWidget& over, const QString& name) : QFrame(over.parentWidget()), over_(over)
{
    setObjectName(name);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 3, 3);
    text_ = new QLabel(this);
    // "fraLaunch" without its first three letters gives "lblLaunch".
    text_->setObjectName(QStringLiteral("lbl") + name.mid(3));
    text_->setWordWrap(true);
    text_->setForegroundRole(QPalette::ToolTipText);
    text_->setTextFormat(Qt::PlainText);
    layout->addWidget(text_, 1);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cmdCancelLaunch"));
    // Enter keeps playing; Cancel is clicked or tabbed to.
    cancel_->setAutoDefault(false);
    layout->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &LaunchBanner::cancelRequested);
    hide();
}

void LaunchBanner::showStage(const QString& text, bool cancellable)
{
    if (text.isEmpty()) {
        hide();
        return;
    }
    text_->setText(text);
    text_->setAccessibleName(text);
    // Set before the height is measured, since a hidden button leaves the text more width to wrap
    // in.
    cancel_->setVisible(cancellable);
    const QRect area = over_.geometry();
    const int width = area.width();
    const int height = std::max(heightForWidth(width), sizeHint().height());
    // QRect's bottom() is the last row inside: with top 100 and height 200 it is 299, so a banner
    // 30 high starts at 270.
    setGeometry(area.left(), area.bottom() + 1 - height, width, height);
    raise();
    show();
}

}  // namespace vdz
