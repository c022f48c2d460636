#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace vdz {

// Every message the program gives goes through here: a modal box with the
// caption "Arvoline Catalog", the text, one OK button and no icon.
class MessageBox {
public:
    static QString caption() { return QCoreApplication::translate("MessageBox", "Arvoline Catalog"); }

    virtual ~MessageBox();
    // Returns when the user has dismissed the box.
    virtual void show(QWidget* parent, const QString& text) = 0;

    // A question before something that cannot be undone: Yes and No (the
    // default), and a check box when `checkText` is given.
    struct Answer {
        bool yes = false;
        bool checked = false;
    };
    virtual Answer ask(QWidget* parent, const QString& question, const QString& checkText = {}) = 0;
};

}  // namespace vdz
