/*
 * Builds one channel's frame as a column of zone mark, slide gauge, value and name, and repaints
 * single labels on request. The constructor creates the children once with this frame as their
 * parent, so Qt deletes them with it. Afterwards the two setters change only text, palette, tool
 * tip and visibility, and both compare with what is shown before they touch a palette.
 */
#include "ui/main/GaugeFrame.h"

#include "ui/widgets/Colours.h"

#include <QVBoxLayout>

namespace varnek {

GaugeFrame::GaugeFrame(int number, QWidget* parent)
    : QGroupBox(QStringLiteral("Channel %1").arg(number), parent), number_(number) {
    setObjectName(QStringLiteral("frameGauge%1").arg(number));
    gauge_ = new SlideGauge(this);
    gauge_->setObjectName(QStringLiteral("cwsGauge%1").arg(number));
    value_ = new ValueLabel(this);
    value_->setObjectName(QStringLiteral("lblGauge%1").arg(number));
    QFont valueFont = value_->font();
    valueFont.setBold(true);
    value_->setFont(valueFont);
    name_ = new ClickableLabel(this);
    name_->setObjectName(QStringLiteral("lblIname%1").arg(number));
    name_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    name_->setWordWrap(true);
    zone_ = new QLabel(this);
    zone_->setObjectName(QStringLiteral("lblZone%1").arg(number));
    zone_->setAlignment(Qt::AlignCenter);
    QFont zoneFont = zone_->font();
    zoneFont.setBold(true);
    zone_->setFont(zoneFont);
    zone_->setAutoFillBackground(true);
    // Hidden until setZoneMark gets a mark; a hidden widget takes no room in the column, so the
    // gauge starts at the top.
    zone_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(3);
    layout->addWidget(zone_);
    // The only stretch in the column: extra height goes to the gauge.
    layout->addWidget(gauge_, 1);
    layout->addWidget(value_);
    layout->addWidget(name_);
}

void GaugeFrame::setValueColour(const QColor& colour) {
    QPalette p = value_->palette();
    if (p.color(QPalette::WindowText) == colour)
        return;
    p.setColor(QPalette::WindowText, colour);
    value_->setPalette(p);
}

void GaugeFrame::setZoneMark(const std::optional<SeverityMark>& mark) {
    if (!mark) {
        zone_->hide();
        return;
    }
    const QString letter(QChar(mark->letter));
    // Colours are set only along with a new letter, so the letter has to determine the colour.
    // Hiding keeps the text: B, then no mark, then B again renews just the tool tip.
    if (zone_->text() != letter) {
        zone_->setText(letter);
        QPalette p = zone_->palette();
        p.setColor(QPalette::Window, colourOf(mark->colour, palette()));
        p.setColor(QPalette::WindowText, Qt::black);
        zone_->setPalette(p);
    }
    zone_->setToolTip(QString::fromStdString(mark->text));
    zone_->show();
}

QColor GaugeFrame::valueColour() const {
    return value_->palette().color(QPalette::WindowText);
}

} // namespace varnek
