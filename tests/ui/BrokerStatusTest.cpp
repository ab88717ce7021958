// The window's status bar shows the plant broker link only when the station publishes, and why it is
// down.

#include "WindowTestSupport.h"
#include "fleet/FleetSettings.h"
#include "support/EventLoop.h"
#include "support/FreePorts.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace varnek::test {
namespace {

class BrokerStatusTest : public WindowTest {};

TEST_F(BrokerStatusTest, LinkStateIsShownOnlyWhenABrokerIsNamed) {
    prepareStation();
    openWindow();
    EXPECT_FALSE(control<QLabel>("lblBroker")->isVisibleTo(window.get()));
}

TEST_F(BrokerStatusTest, UnreachableBrokerShowsOfflineWithTheReason) {
    prepareStation();
    const StationSettings settings = StationSettings::inFolder(home.path());
    StationSettings(settings).setValue(kMqttHostKey, "127.0.0.1");
    StationSettings(settings).setValue(kMqttPortKey, std::to_string(freeBasePort())); // nothing listens
    openWindow();
    auto* label = control<QLabel>("lblBroker");
    ASSERT_TRUE(waitUntil([&] { return label->text() == "Broker: offline"; }, 20000))
        << label->text().toStdString();
    EXPECT_TRUE(label->isVisibleTo(window.get()));
    EXPECT_TRUE(label->toolTip().contains("127.0.0.1")) << label->toolTip().toStdString();
}

} // namespace
} // namespace varnek::test
