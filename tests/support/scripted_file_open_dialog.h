#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/qt/file_open_dialog.h"

namespace vdz::test {

// Answers file-open requests from a script: each run() takes the next answer
// (empty, as a cancelled dialog, once the script runs out) and records the request.
class ScriptedFileOpenDialog final : public FileOpenDialog {
public:
    QString run(QWidget* parent, const Request& request) override
    {
        requests.append(request);
        parents.append(parent);
        if (onRun)
            onRun(request);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    QStringList answers;
    QList<Request> requests;
    QList<QWidget*> parents;
    std::function<void(const Request&)> onRun;
};

}  // namespace vdz::test
