// The main window's DIO frame and the digital I/O configuration command.

#include "network/NetworkSession.h"
#include "storage/Project.h"
#include "ui/dialogs/frmDioConfig.h"
#include "ui/main/WindowCoreView.h"
#include "ui/widgets/ContactPictures.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

namespace varnek {

// Makes one button per channel up front, so a channel coming into use only needs its button shown.
// RefreshDioButton later sets the picture and visibility from the relay module's state, and a
// click goes to that module as a manual pulse. Channels count from 1 and the array from 0: channel
// 1 sits in cmdDio[0].
QGroupBox* frmGraphics::buildDioFrame() {
    frameDio = new QGroupBox(QStringLiteral("DIO"), this);
    frameDio->setObjectName(QStringLiteral("frameDio"));
    auto* layout = new QHBoxLayout(frameDio);
    layout->setSpacing(2);
    for (int k = 1; k <= kDioChannels; ++k) {
        auto* b = new QToolButton(frameDio);
        b->setObjectName(QStringLiteral("cmdDio%1").arg(k));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setText(QString::number(k));
        b->setIconSize(QSize(44, 30));
        b->setAutoRaise(false);
        b->setFocusPolicy(Qt::TabFocus);
        b->setToolTip(QStringLiteral("Digital I/O channel %1").arg(k));
        // An explicit hide keeps the button hidden when the frame itself is shown; without it Qt
        // would show every child along with its parent.
        b->hide();
        connect(b, &QToolButton::clicked, this, [this, k] { core_->relays().manualPulse(k); });
        cmdDio[static_cast<std::size_t>(k - 1)] = b;
        layout->addWidget(b);
    }
    dioIdle_ = new QLabel(QStringLiteral("No channel in use"), frameDio);
    dioIdle_->setObjectName(QStringLiteral("lblDioIdle"));
    dioIdle_->setEnabled(false);
    layout->addWidget(dioIdle_);
    layout->addStretch(1);
    return frameDio;
}

// Numbers outside 1..kDioChannels are ignored, which keeps the k - 1 index inside the array.
void frmGraphics::RefreshDioButton(int k) {
    if (k < 1 || k > kDioChannels)
        return;
    const RelayModule::Button state = core_->relays().button(k);
    QToolButton* b = cmdDio[static_cast<std::size_t>(k - 1)];
    b->setIcon(QIcon(contactPicture(state.picture, palette().color(QPalette::WindowText))));
    b->setVisible(state.visible);
    // Runs after the button's own change so that it counts. isHidden() is used because isVisible()
    // is also false while the window is not on screen.
    dioIdle_->setVisible(
        std::all_of(cmdDio.begin(), cmdDio.end(), [](QToolButton* t) { return t->isHidden(); }));
}

void frmGraphics::showDioConfiguration() {
    frmDioConfig dialog(
        st_,
        [this](const DioConfig& copy) {
            // The relay module gets the copy before the limits are stored, so a failed store
            // returns false with the module already called and nothing sent to the session.
            core_->relays().saveConfiguration(copy);
            try {
                // A client's limits in memory are its server's: the server stores them.
                if (!st_.clientConnected)
                    core_->project().SaveLimits();
            } catch (const std::exception& e) {
                messages_.warning(e.what());
                return false;
            }
            // The session exists only from start() on, hence the null test.
            if (networkSession())
                networkSession()->sendDioConfig();
            return true;
        },
        this);
    dialog.exec();
}

} // namespace varnek
