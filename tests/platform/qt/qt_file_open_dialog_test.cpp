/*
 * Checks the file dialog by playing the user while run() blocks. A test builds a ModalScript
 * first, then calls chooser.run(); the script's timer keeps firing inside the dialog's event loop
 * and hands the modal window on top to the current step, which types, reads or dismisses. Once a
 * step has closed the dialog, run() returns, and the test compares the result and asks finished()
 * whether the steps all took their turn. The filter test opens no window.
 */
#include "platform/qt/qt_file_open_dialog.h"
#include "platform/qt/message_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "qstring_printer.h"
#include "temp_dir.h"

namespace vdz {
namespace {

TEST(QtFileOpenDialogFilter, TurnsPairsIntoQtEntries)
{
    // The filter alternates labels and patterns, split at '|'. The blank after the first label is
    // dropped, ';' between patterns becomes a blank, and a label with an empty pattern yields no
    // entry, so "No pattern|" gives an empty list just as an empty filter does.
    const struct {
        QString filter;
        QStringList expected;
    } cases[] = {
        {"Arvoline.exe |arvoline.exe", {"Arvoline.exe (arvoline.exe)"}},
        {"Pictures|*.bmp;*.png|All|*.*", {"Pictures (*.bmp *.png)", "All (*.*)"}},
        {"No pattern|", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtFileOpenDialog::nameFilters(c.filter), c.expected) << c.filter.toStdString();
}

// Acts on the modal windows that come up while run() is inside exec(): each
// step gets the window on top and says when it is done. A bounded number of
// ticks keeps a broken dialog from holding the test.
class ModalScript : public QObject {
public:
    using Step = std::function<bool(QWidget* modal)>;

    explicit ModalScript(std::deque<Step> steps) : steps_(std::move(steps))
    {
        connect(&timer_, &QTimer::timeout, this, &ModalScript::tick);
        timer_.start(10);
    }

    bool finished() const { return steps_.empty(); }

private:
    // A step that returns false stays at the front and is asked again on the next tick, so it can
    // wait for a window or a listing simply by declining. The empty check must precede front(),
    // which is undefined on an empty deque.
    void tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (steps_.empty()) {
            timer_.stop();
            return;
        }
        if (modal && steps_.front()(modal))
            steps_.pop_front();
        // 1000 ticks of 10 ms make about ten seconds. ticks_ is not reset, so from then on each
        // tick closes the modal window it finds, including a message box lying over the file
        // dialog.
        if (++ticks_ > 1000 && modal)
            modal->close();  // gives up; finished() stays false
    }

    std::deque<Step> steps_;
    QTimer timer_;
    int ticks_ = 0;
};

class QtFileOpenDialogTest : public ::testing::Test {
protected:
    // The dialog starts in a folder of its own choosing, so the tests type full paths.
    void SetUp() override
    {
        // The emulator's name is upper case here and lower case in the filter; the next two files
        // differ from it in name or ending, so a loose match would list them.
        folder.write("ARVOLINE.EXE", "emulator");
        folder.write("other.exe", "x");
        folder.write("arvoline.exe.bak", "x");
        folder.write("Games/readme.txt", "x");
    }

    QString inFolder(const QString& name) const
    {
        return QString::fromStdString(folder.path().string()) + QLatin1Char('/') + name;
    }

    static ModalScript::Step typeAndOpen(const QString& name)
    {
        return [name](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return false;
            // fileNameEdit is the object name Qt gives the line edit in its own file dialog; a
            // native dialog has no such child, and the step would decline until the script gives
            // up.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!edit)
                return false;
            edit->setText(name);
            QTest::keyClick(edit, Qt::Key_Return);
            return true;
        };
    }

    test::TempDir folder;
    QtFileOpenDialog chooser;
    const FileOpenDialog::Request request{QStringLiteral("Arvoline.exe |arvoline.exe"),
                                          FileOpenDialog::kPathMustExist | FileOpenDialog::kExplorer};
};

TEST_F(QtFileOpenDialogTest, ListsOnlyTheEmulatorInAnyLetterCase)
{
    QStringList listed;
    ModalScript script({
        typeAndOpen(inFolder("")),  // a folder's name goes into the folder
        [&listed](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            auto* view = dialog ? dialog->findChild<QListView*>(QStringLiteral("listView")) : nullptr;
            if (!view || !view->model())
                return false;
            // Games shows that the view has reached the test folder; two names are the least the
            // full listing holds, that folder and the emulator's file.
            QStringList names;
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row)
                names.append(view->model()->index(row, 0, root).data().toString());
            // The folder is read in the background: wait for the folder and a file.
            if (!names.contains(QStringLiteral("Games")) || names.size() < 2)
                return false;
            listed = names;
            dialog->reject();
            return true;
        },
    });
    EXPECT_EQ(chooser.run(nullptr, request), QString());
    ASSERT_TRUE(script.finished());
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"ARVOLINE.EXE", "Games"}));
}

TEST_F(QtFileOpenDialogTest, TakesATypedNameWhoseFolderExists)
{
    // Only the folder has to exist: not-yet.exe is nowhere on disk and is still taken. The third
    // result keeps the typed "games", although the folder is Games on disk.
    const struct {
        QString typed;
        QString expected;
    } cases[] = {
        {inFolder("ARVOLINE.EXE"), inFolder("ARVOLINE.EXE")},
        {inFolder("not-yet.exe"), inFolder("not-yet.exe")},
        {inFolder("games/arvoline.exe"), inFolder("games/arvoline.exe")},  // the folder in another letter case
    };
    for (const auto& c : cases) {
        ModalScript script({typeAndOpen(c.typed)});
        EXPECT_EQ(chooser.run(nullptr, request), c.expected) << c.typed.toStdString();
        EXPECT_TRUE(script.finished()) << c.typed.toStdString();
    }
}

TEST_F(QtFileOpenDialogTest, RefusesANameInAMissingFolderOnlyWhenThePathMustExist)
{
    QString warning;
    // The steps tell the windows apart by type: the second declines while the file dialog is on
    // top, the third while the message box is.
    ModalScript refused({
        typeAndOpen(inFolder("missing/arvoline.exe")),
        [&warning](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box)
                return false;
            warning = box->text();
            EXPECT_EQ(box->windowTitle(), MessageBox::caption());
            EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
            box->accept();
            return true;
        },
        // Back in the file dialog, which is still up: the user gives up.
        [](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return false;
            dialog->reject();
            return true;
        },
    });
    EXPECT_EQ(chooser.run(nullptr, request), QString());
    EXPECT_TRUE(refused.finished());
    EXPECT_TRUE(warning.contains(inFolder("missing"))) << warning.toStdString();

    ModalScript taken({typeAndOpen(inFolder("missing/arvoline.exe"))});
    // The same path without kPathMustExist comes back as typed, with no warning to dismiss.
    EXPECT_EQ(chooser.run(nullptr, {request.filter, FileOpenDialog::kExplorer}), inFolder("missing/arvoline.exe"));
    EXPECT_TRUE(taken.finished());
}

// The dialog opens in the folder of the path it is given, found in any letter
// case, else in the user's home; never in the folder the program was started from.
TEST_F(QtFileOpenDialogTest, OpensInTheFolderOfThePathGivenElseInTheHome)
{
    const QString home = QDir::homePath();
    // Were the two the same, the home cases could not show that the current folder is ignored.
    ASSERT_NE(QDir::currentPath(), home);
    const QString spelt = QString::fromStdString(folder.path().string());
    // toUpper changes the whole path, so its folders too have to be found whatever their case, and
    // the dialog must report the spelling on disk.
    const struct {
        const char* what;
        QString startAt;
        QString opensIn;
    } cases[] = {
        {"the emulator's path", inFolder("ARVOLINE.EXE"), spelt},
        {"the path in other letters", spelt.toUpper() + QStringLiteral("/arvoline.exe"), spelt},
        {"a path whose folder is gone", inFolder("Gone/arvoline.exe"), home},
        {"no path", QString(), home},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString opened;
        ModalScript script({[&opened](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return false;
            opened = dialog->directory().absolutePath();
            dialog->reject();
            return true;
        }});
        FileOpenDialog::Request asked = request;
        asked.startAt = c.startAt;
        EXPECT_EQ(chooser.run(nullptr, asked), QString());
        ASSERT_TRUE(script.finished());
        EXPECT_EQ(opened, c.opensIn);
    }
}

}  // namespace
}  // namespace vdz
