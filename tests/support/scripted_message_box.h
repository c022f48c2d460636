#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "platform/message_box.h"

namespace vdz::test {

// Records every message instead of showing a modal box. An optional hook runs
// while the "box" is up, where a real box would hold the user.
class ScriptedMessageBox final : public MessageBox {
public:
    void show(QWidget* parent, const QString& text) override
    {
        texts.append(text);
        parents.append(parent);
        if (onShow)
            onShow(text);
    }

    QStringList texts;
    QList<QWidget*> parents;
    std::function<void(const QString&)> onShow;
};

}  // namespace vdz::test
