/*
 * Replaces Qt's message handler while QApplication is being built, so that a fatal message ends
 * the program with one prepared line. The constructor stores the line before it installs handle;
 * the destructor puts Qt's default handler back. reasonFor picks the wording from the -platform
 * value and the environment, before Qt has tried anything.
 */
#include "app/no_display_guard.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vdz {

namespace {

// Qt's message handler is a plain function; the line it is to print lives here
// for the guard's lifetime.
QByteArray& lineToPrint()
{
    static QByteArray line;
    return line;
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        const QByteArray& line = lineToPrint();
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
        std::fflush(stderr);
        // Qt aborts once the handler returns from a fatal message, so the process has to end here.
        // _Exit skips exit handlers and may not flush streams, hence the fflush.
        std::_Exit(1);
    }
    // The plugin's own complaints precede the fatal one; the line says it all.
    if (context.category && std::strncmp(context.category, "qt.qpa.", 7) == 0)
        return;
    const QByteArray text = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
}

}  // namespace

NoDisplayGuard::NoDisplayGuard(const QString& why)
{
    lineToPrint() = "vadodozav: " + why.toLocal8Bit() + '\n';
    qInstallMessageHandler(handle);
}

NoDisplayGuard::~NoDisplayGuard()
{
    qInstallMessageHandler(nullptr);
}

QString NoDisplayGuard::reasonFor(const QString& platformArgument)
{
    QString platform = platformArgument;
    // The argument outranks the variable, as it does in Qt, so the line names the window system Qt
    // was told to use.
    if (platform.isEmpty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return QCoreApplication::translate("NoDisplayGuard",
                                           "no usable display: the window system \"%1\" cannot be used.")
            .arg(platform);
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QCoreApplication::translate("NoDisplayGuard", "no usable display: DISPLAY is not set.");
    return QCoreApplication::translate("NoDisplayGuard", "no usable display: the display \"%1\" cannot be reached.")
        .arg(display.isEmpty() ? qEnvironmentVariable("WAYLAND_DISPLAY") : display);
}

}  // namespace vdz
