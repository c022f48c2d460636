#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace vdz::test {

// Acts on each modal dialog the code under test opens with exec(): polls from
// inside the dialog's own event loop, hands the dialog to the handler, and
// rejects it if the handler left it open, so no test hangs on a modal window.
class ModalDialogWatcher {
public:
    using Handler = std::function<void(QDialog&)>;

    explicit ModalDialogWatcher(Handler handler = {}) : handler_(std::move(handler))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }

    // Class names of the dialogs seen, in order.
    QStringList seen;

private:
    void poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == last_)
            return;
        last_ = dialog;
        seen.append(QString::fromLatin1(dialog->metaObject()->className()));
        if (handler_)
            handler_(*dialog);
        if (last_ && dialog->isVisible())
            dialog->reject();
    }

    Handler handler_;
    QTimer timer_;
    QPointer<QDialog> last_;
};

}  // namespace vdz::test
