// GoogleTest entry for the windows on one screen. VDZ_SCREEN names it as
// WIDTHxHEIGHT@SCALE:EXPECTATION (1366x768@1.5:moved): an offscreen screen of
// that many pixels at that scale factor; the expectation goes to VDZ_EXPECT.
#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/qt/focus_style.h"

int main(int argc, char** argv)
{
    QTemporaryFile config;
    const QString screen = qEnvironmentVariable("VDZ_SCREEN");
    if (!screen.isEmpty()) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)@([0-9.]+):(\\w+)$")).match(screen);
        if (!match.hasMatch() || !config.open()) {
            std::fprintf(stderr, "VDZ_SCREEN=%s is not WIDTHxHEIGHT@SCALE:EXPECTATION\n", qPrintable(screen));
            return 2;
        }
        config.write(QStringLiteral(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1, "height": %2,
                                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                         .arg(match.captured(1), match.captured(2))
                         .toUtf8());
        config.flush();
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.fileName()).toLocal8Bit());
        qputenv("QT_SCALE_FACTOR", match.captured(3).toLatin1());
        qputenv("VDZ_EXPECT", match.captured(4).toLatin1());
    } else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    vdz::FocusStyle::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
