// varnek: the station window.

#include "model/Clock.h"
#include "model/Station.h"
#include "storage/StationFolder.h"
#include "ui/main/frmGraphics.h"
#include "ui/platform/DesktopTextViewer.h"
#include "ui/platform/FileChooser.h"
#include "ui/platform/QtUserMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyleFactory>
#include <QTimer>
#include <exception>

int main(int argc, char** argv) {
    using namespace varnek;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnek"));
    // One look on every desktop: the window's colours (green switches, alarm colours) rely on it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    std::optional<StationFolder> folder;
    try {
        folder = StationFolder::fromEnvironment();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Varnek"),
                              QStringLiteral("No station folder: %1").arg(QString::fromStdString(e.what())));
        return 2;
    }

    Station station;
    QtUserMessages messages;
    DesktopTextViewer textViewer;
    QtFileChooser files;
    SystemClock clock;
    frmGraphics window(StationWindowServices{station, *folder, messages, textViewer, files, clock});
    messages.setParent(&window);
    // Exit ends the process even when a window of another owner (a message box) is still on the screen.
    QObject::connect(&window, &frmGraphics::stationClosed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    // The project opens once the window is on the screen, so its dialogs appear over it.
    QTimer::singleShot(0, &window, [&window] { window.start(); });
    return QApplication::exec();
}
