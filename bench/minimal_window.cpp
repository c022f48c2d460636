// The floor of every start-up figure: the least a Qt Widgets program showing
// a window costs, built apart from the benchmark so it links Qt Widgets only
// and a figure of one version can be set beside another's. One window of the
// catalog's size, with one line of text (the first text loads the system's
// font configuration, which every window with words in it pays), or none:
//   bench_minimal_window minimal|bare
// At the first paint it prints when (CLOCK_MONOTONIC, ns), its peak memory
// and the shared libraries it has mapped, then ends.

#include "process_figures.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            // After this paint has been handled.
            QTimer::singleShot(0, this, [] {
                std::printf("window %lld\n", ProcessFigures::monotonicNs());
                std::printf("rss %ld\n", ProcessFigures::peakRssKb());
                std::printf("libraries %d\n", ProcessFigures::sharedLibraries());
                ProcessFigures::saveMappings();
                std::fflush(stdout);
                QApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool done_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || (std::strcmp(argv[1], "minimal") != 0 && std::strcmp(argv[1], "bare") != 0)) {
        std::fprintf(stderr, "usage: %s minimal|bare\n", argv[0]);
        return 2;
    }
    const bool withText = std::strcmp(argv[1], "minimal") == 0;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QWidget window;
    window.resize(447, 371);
    if (withText)
        (new QLabel(QStringLiteral("Arvoline. The ultimate game collection"), &window))->move(8, 8);
    new FirstPaint(&window);
    window.show();
    return app.exec();
}
