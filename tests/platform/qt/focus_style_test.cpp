#include "platform/qt/focus_style.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QStyle>

#include <gtest/gtest.h>

#include <cstdlib>

#include "mapped_library.h"

namespace vdz::test {
namespace {

// A menu bar makes its overflow button's icon at its start; the style's icon
// files would load every image plugin to be judged. A process of its own, as
// nothing has been read in it before.
TEST(FocusStyleDeathTest, AMenuBarLoadsNoImagePluginAndItsOverflowIconIsTheStylesOwn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (imagePluginMapped() || !qobject_cast<FocusStyle*>(QApplication::style()))
                std::_Exit(2);
            QMainWindow window;
            window.menuBar()->addMenu(QStringLiteral("&File"));
            const QIcon overflow = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
            if (imagePluginMapped())
                std::_Exit(3);
            // Asked about or drawn, it is the base style's.
            auto* style = static_cast<FocusStyle*>(QApplication::style());
            const QIcon own = style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
            if (overflow.isNull() || overflow.availableSizes() != own.availableSizes())
                std::_Exit(4);
            for (const int side : {8, 16, 32}) {
                const QSize size(side, side);
                if (overflow.pixmap(size).toImage() != own.pixmap(size).toImage())
                    std::_Exit(5);
                QIcon copy = overflow;
                copy.addPixmap(QPixmap());  // detached, so its engine is a clone
                if (copy.pixmap(size, QIcon::Disabled).toImage() != own.pixmap(size, QIcon::Disabled).toImage())
                    std::_Exit(6);
            }
            // The probe sees the plugins once the base style's icon is read.
            if (imagePluginsUnseen())
                std::_Exit(7);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vdz::test
