// A drag source for the end-to-end tests: a small window that, when the mouse
// is pressed on it, drags the one file it was given (a real XDND drag under X)
// and prints what the target did with it. It stays until it is ended: the
// target asks for the data after the drop, and the source answers.
//   drag_source <file>
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

class DragSource : public QLabel {
public:
    explicit DragSource(QString file) : QLabel(QStringLiteral("drag me")), file_(std::move(file))
    {
        setObjectName(QStringLiteral("dragSource"));
        setWindowTitle(QStringLiteral("drag source"));
        setAlignment(Qt::AlignCenter);
        resize(160, 80);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* drag = new QDrag(this);
        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(file_)});
        drag->setMimeData(data.release());  // the drag owns it
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("%s\n", action == Qt::IgnoreAction ? "ignored" : "dropped");
        std::fflush(stdout);
    }

private:
    QString file_;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: drag_source <file>\n");
        return 2;
    }
    DragSource source(QFile::decodeName(argv[1]));
    source.move(900, 100);
    source.show();
    return app.exec();
}
