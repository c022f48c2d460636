#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>

namespace vdz {

// An icon made only when it is first drawn or asked about: one that is seldom
// shown costs nothing until then.
class DeferredIcon : public QIconEngine {
public:
    static QIcon make(std::function<QIcon()> make);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QIconEngine* clone() const override;

private:
    explicit DeferredIcon(std::function<QIcon()> make);
    const QIcon& icon();

    std::function<QIcon()> make_;
    QIcon icon_;
    bool made_ = false;
};

}  // namespace vdz
