// The window tests own their QApplication for the whole run: it must outlive every widget and die before
// the process's static objects (Qt's input devices among them), so it lives on main's stack.
#include <QApplication>
#include <QStyleFactory>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// The offscreen platform warns about every window-manager hint it cannot honour; those lines would bury
// real warnings in the test output.
QtMessageHandler previousHandler = nullptr;

void quietPlatformHints(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QStringLiteral("This plugin does not support")))
        return;
    if (previousHandler)
        previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

} // namespace

int main(int argc, char** argv) {
    previousHandler = qInstallMessageHandler(quietPlatformHints);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
