/*
 * Builds one row of tool buttons and adapts it to whichever plot window is passed to showFor. A
 * click changes no state here. It goes out as a signal, and the buttons take on the new state when
 * showFor next runs with the changed window. The band flags live in the PlotWindow, in one array
 * for each trend kind, and bandsOf gives the writable array to a caller that has to toggle one.
 */
#include "ui/plots/RotorControls.h"

#include "ui/plots/PlotButtons.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace varnek {

namespace {

// Indexed directly by window.orbitMode(), so the order is fixed: 0 reads Orbit, 1 Gap, 2 SCL. A
// further mode needs a further text here.
constexpr std::array<const char*, 3> kOrbitModeTexts{"Orbit", "Gap", "SCL"};

} // namespace

RotorControls::RotorControls(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("rotorControls"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    cmdShowRunout = plotToolButton(QStringLiteral("Runout"), QStringLiteral("cmdShowRunout"),
                                   QStringLiteral("Runout compensation of the 1x vectors"), this);
    connect(cmdShowRunout, &QToolButton::clicked, this, &RotorControls::runoutToggled);
    // Created without a text, because showFor writes the name of the current mode on it.
    cmdShowSCL =
        plotToolButton(QString(), QStringLiteral("cmdShowSCL"),
                       QStringLiteral("Orbit, orbit in the bearing clearance, shaft centreline"), this);
    connect(cmdShowSCL, &QToolButton::clicked, this, &RotorControls::orbitModeCycled);
    row->addWidget(cmdShowRunout);
    row->addWidget(cmdShowSCL);
    row->addSpacing(8);
    for (int b = 1; b <= kBins; ++b) {
        QToolButton* t = plotToolButton(QString::number(b), QStringLiteral("cmdBand%1").arg(b),
                                        QStringLiteral("Draw gauge bin %1").arg(b), this);
        connect(t, &QToolButton::clicked, this, [this, b] { emit bandToggled(b); });
        // Bins count from 1 and the array from 0, so bin 1 sits at index 0.
        cmdBand[static_cast<std::size_t>(b - 1)] = t;
        row->addWidget(t);
    }
    row->addStretch(1);
}

// The pointer leads into the window itself and lasts no longer than it. The flags are indexed by
// the bin number directly, unlike cmdBand, and callers must expect null for the other kinds.
std::array<bool, kBins + 1>* RotorControls::bandsOf(PlotWindow& window) {
    switch (window.kind()) {
    case PlotKind::Bode:
        return &window.bodeBands;
    case PlotKind::StripChart:
        return &window.stripChartBands;
    default:
        return nullptr;
    }
}

void RotorControls::showFor(const PlotWindow& window) {
    const PlotKind kind = window.kind();
    const bool orbit = kind == PlotKind::Orbit;
    const bool bands = kind == PlotKind::Bode || kind == PlotKind::StripChart;
    const bool runout = orbit || kind == PlotKind::Polar || kind == PlotKind::Bode;
    // Bode shows both runout and bands, a polar plot runout alone.
    setVisible(orbit || bands || runout);
    cmdShowRunout->setVisible(runout);
    showOn(cmdShowRunout, window.runoutCompensation());
    cmdShowSCL->setVisible(orbit);
    cmdShowSCL->setText(QString::fromLatin1(kOrbitModeTexts[static_cast<std::size_t>(window.orbitMode())]));
    // Orbit and polar windows also land on the strip-chart flags, which has no visible effect
    // because their band buttons are hidden.
    const auto& on = kind == PlotKind::Bode ? window.bodeBands : window.stripChartBands;
    for (int b = 1; b <= kBins; ++b) {
        QToolButton* t = cmdBand[static_cast<std::size_t>(b - 1)];
        t->setVisible(bands);
        showOn(t, on[static_cast<std::size_t>(b)]);
    }
}

} // namespace varnek
