// The demo collection's emulator: a small window telling which game and
// switches it was given. It writes nothing, wherever it is installed.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    // Copied before QApplication is constructed, because its constructor removes the options Qt
    // itself recognises from argv and lowers argc.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Arvoline demo emulator"));
    auto* layout = new QVBoxLayout(&window);
    // A first argument starting with '-' counts as a switch: "A.GCS -RX 640" shows game A.GCS and
    // switches "-RX 640", while "-RX 640" alone shows no game and keeps both words as switches.
    const bool hasGame = !arguments.isEmpty() && !arguments.first().startsWith(QLatin1Char('-'));
    // The <b> tag makes the label render rich text, so the name is escaped to keep '<' or '&'
    // literal.
    auto* game = new QLabel(hasGame ? QStringLiteral("Playing <b>%1</b>").arg(arguments.first().toHtmlEscaped())
                                    : QStringLiteral("Started with no game"),
                            &window);
    layout->addWidget(game);
    auto* switches =
        new QLabel(QStringLiteral("Switches: %1").arg(arguments.mid(hasGame ? 1 : 0).join(QLatin1Char(' '))), &window);
    switches->setWordWrap(true);
    switches->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(switches);
    auto* note = new QLabel(QStringLiteral("This stands in for the real emulator."), &window);
    note->setEnabled(false);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
    // Close has the reject role, so it emits rejected; closing this last window ends app.exec().
    QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QWidget::close);
    layout->addWidget(buttons);
    window.setMinimumWidth(360);
    window.show();
    return app.exec();
}
