#pragma once
// One gauge frame of the main window: caption, slide gauge (cwsGauge), value label (lblGauge) and name
// label (lblIname), and the severity zone mark (lblZone) of a bearing-housing channel.

#include "display/SeverityMark.h"
#include "ui/widgets/ClickableLabel.h"
#include "ui/widgets/SlideGauge.h"
#include "ui/widgets/ValueLabel.h"

#include <QGroupBox>
#include <QLabel>
#include <optional>

namespace varnek {

class GaugeFrame : public QGroupBox {
    Q_OBJECT

public:
    /// `number` is 1..16; the child controls are named cwsGauge<n>, lblGauge<n> and lblIname<n>.
    GaugeFrame(int number, QWidget* parent = nullptr);

    int number() const { return number_; }
    SlideGauge* gauge() const { return gauge_; }
    ValueLabel* valueLabel() const { return value_; }
    ClickableLabel* nameLabel() const { return name_; }

    /// The value label's text colour (blue while the peak holds are shown).
    void setValueColour(const QColor& colour);
    QColor valueColour() const;

    /// Shows the zone letter on its colour with the reading as tool tip; nothing hides the mark.
    void setZoneMark(const std::optional<SeverityMark>& mark);
    QLabel* zoneLabel() const { return zone_; }

private:
    int number_;
    SlideGauge* gauge_;
    ValueLabel* value_;
    ClickableLabel* name_;
    QLabel* zone_;
};

} // namespace varnek
