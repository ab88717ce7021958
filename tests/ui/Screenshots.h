#pragma once
// Picture-taking fixtures: a test built on Screenshots<Fixture> runs only when VARNEK_SCREENSHOT_DIR names
// a folder (under a display server, e.g. xvfb-run with QT_QPA_PLATFORM=xcb) and saves PNGs there.
// scripts/screenshots runs the fixtures whose names end in "Screenshots" (and the ScreenshotTour).

#include "model/Station.h"

#include <QByteArray>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace varnek::test {

/// The channel names of the pump train shown in every picture.
inline void nameDemoChannels(Station& st) {
    const char* names[] = {"",
                           "Motor NDE Horiz",
                           "Motor NDE Vert",
                           "Motor DE Horiz",
                           "Motor DE Vert",
                           "Pump DE Horiz",
                           "Pump DE Vert",
                           "Pump NDE Axial",
                           "Shaft Speed"};
    for (int c = 1; c <= kChannels; ++c)
        st.gConfig.chan.ChannelName[static_cast<std::size_t>(c)] = names[c];
}

template <typename Fixture> class Screenshots : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        const QByteArray dir = qgetenv("VARNEK_SCREENSHOT_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "set VARNEK_SCREENSHOT_DIR to take the pictures";
        folder = QString::fromLocal8Bit(dir);
    }

    /// Saves `widget` as the PNG `name` once pending paints are done.
    void save(QWidget* widget, const char* name) {
        QTest::qWait(300);
        const QString file = folder + QStringLiteral("/") + QString::fromLatin1(name);
        ASSERT_TRUE(widget->grab().save(file)) << file.toStdString();
    }

    QString folder;
};

} // namespace varnek::test
