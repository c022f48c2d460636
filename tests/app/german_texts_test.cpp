// The German build as a German user sees it: every menu, every control of the
// catalog, the Options dialog and the About box, the messages the catalog
// gives and Qt's own buttons carry no English word.
#include "catalog_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTranslator>

#include "about/frm_about.h"
#include "app/translation.h"
#include "catalog/control/catalog_controller.h"
#include "catalog/control/end_text.h"
#include "catalog/control/library.h"
#include "options_dialog/frm_options.h"

#include <memory>
#include <set>

namespace vdz::test {
namespace {

// Words of the English texts that no German text holds; the names of the
// program, the emulator and the files stay as they are.
const std::set<QString> kEnglish = {
    "the",       "and",     "with",   "of",     "to",       "is",       "by",        "Sort",       "Last",
    "Played",    "Most",    "Play",   "Game",   "Find",     "File",     "View",      "Help",       "About",
    "Exit",      "Options", "Only",   "First",  "Forget",   "History",  "All",       "Preview",    "Of",
    "Available", "NOT",     "ended",  "status", "killed",   "signal",   "Cancel",    "Undo",       "Redo",
    "Copy",      "Paste",   "Delete", "Select", "Starting", "emulator", "Favourite", "Favourites", "played",
    "when",      "how",     "long",   "every",  "too",      "Clear",    "Close",     "Open",
};

class GermanTexts : public CatalogFixture {
protected:
    void SetUp() override { Translation::install(*qApp, QLocale(QLocale::German, QLocale::Germany)); }
    void TearDown() override
    {
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    // The English words in that text, if any.
    static QStringList englishIn(const QString& text)
    {
        QStringList found;
        QString plain = text;
        plain.remove(QLatin1Char('&'));
        for (const QString& word : plain.split(QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts))
            if (kEnglish.count(word))
                found << word;
        return found;
    }
    void expectGerman(const QString& where, const QString& text)
    {
        ++checked_;
        EXPECT_TRUE(englishIn(text).isEmpty()) << where.toStdString() << ": \"" << text.toStdString() << "\"";
    }
    void walkMenu(const QString& where, const QMenu& menu)
    {
        expectGerman(where, menu.title());
        for (const QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            expectGerman(where + " > " + action->objectName(), action->text());
        }
    }
    // Every label, button and accessible name under that window.
    void walkWindow(const QString& where, const QWidget& window)
    {
        expectGerman(where, window.windowTitle());
        for (const QLabel* label : window.findChildren<QLabel*>())
            expectGerman(where + " " + label->objectName(), label->text());
        for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
            expectGerman(where + " " + button->objectName(), button->text());
        for (const QWidget* widget : window.findChildren<QWidget*>())
            expectGerman(where + " " + widget->objectName() + " (accessible name)", widget->accessibleName());
    }

    int checked_ = 0;
};

TEST_F(GermanTexts, EveryMenuControlAndMessageIsGerman)
{
    addFiles({"Alpha.gcs", "Bravo.gcs"});
    storeOptions(installEmulator(gameDir_));
    openWindow();
    ASSERT_TRUE(eventually([&] { return window_->controller().library().isLoaded(); }));
    ASSERT_EQ(window_->menuBar()->actions().size(), 3);
    for (const QAction* top : window_->menuBar()->actions())
        walkMenu(QStringLiteral("menu"), *top->menu());
    walkWindow(QStringLiteral("catalog"), *window_);

    // The questions of the File menu, and the words for an emulator's end.
    clickRow(0);
    window_->findChild<QAction*>(QStringLiteral("mnuForget"))->trigger();
    window_->findChild<QAction*>(QStringLiteral("mnuForgetAll"))->trigger();
    ASSERT_EQ(messages_.questions.size(), 2);
    for (const QString& question : messages_.questions)
        expectGerman(QStringLiteral("question"), question);
    expectGerman(QStringLiteral("end"), EndText::of(ChildEnd{false, 3}));
    expectGerman(QStringLiteral("end"), EndText::of(ChildEnd{true, 11}));
    EXPECT_EQ(EndText::of(ChildEnd{false, 3}), QStringLiteral("endete mit dem Status 3"));

    {
        frmOptions options(services_, OptionsLoad::read(services_.programDir), window_.get());
        walkWindow(QStringLiteral("options"), options);
    }
    {
        frmAbout about(window_.get());
        walkWindow(QStringLiteral("about"), about);
    }

    // Qt's own texts: a dialog's standard buttons, a text field's menu.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
    walkWindow(QStringLiteral("Qt's buttons"), buttons);
    QLineEdit field;
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    walkMenu(QStringLiteral("a text field's menu"), *menu);
    EXPECT_GT(checked_, 60);
}

}  // namespace
}  // namespace vdz::test
