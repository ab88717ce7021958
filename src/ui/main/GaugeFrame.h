#pragma once
// One gauge frame of the main window: caption, slide gauge (cwsGauge), value label (lblGauge) and name
// label (lblIname).

#include "ui/widgets/ClickableLabel.h"
#include "ui/widgets/SlideGauge.h"
#include "ui/widgets/ValueLabel.h"

#include <QGroupBox>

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

private:
    int number_;
    SlideGauge* gauge_;
    ValueLabel* value_;
    ClickableLabel* name_;
};

} // namespace varnek
