#pragma once

#include <QString>
#include <QStringList>

#include <functional>

#include "platform/qt/message_box.h"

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

    Answer ask(QWidget*, const QString& question, const QString& checkText) override
    {
        questions.append(question);
        checkTexts.append(checkText);
        return answer;
    }

    QStringList texts;
    QStringList questions;
    QStringList checkTexts;
    Answer answer;  // what every question gets
    QList<QWidget*> parents;
    std::function<void(const QString&)> onShow;
};

}  // namespace vdz::test
