/*
 * Shows text in a framed panel whose height follows the number of lines, while its width hint
 * comes from a fixed sample, so a changing number does not shift the layout.
 */
#include "ui/widgets/ValueLabel.h"

#include <QPainter>

namespace varnek {

namespace {

// An empty text counts as one line, which matches the initial lines_, so clearing a one-line label
// asks for no new layout.
int lineCount(const QString& text) {
    return static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

} // namespace

ValueLabel::ValueLabel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ValueLabel::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    const int lines = lineCount(text);
    if (lines != lines_) {
        lines_ = lines;
        updateGeometry();
    }
    // The frame itself does not depend on the text, so only its inside is repainted.
    update(contentsRect());
}

QSize ValueLabel::sizeHint() const {
    const QFontMetrics fm(font());
    const int margins = frameWidth() * 2 + 4;
    return {fm.horizontalAdvance(QStringLiteral("-0.000E+00")) + margins,
            fm.lineSpacing() * lines_ + margins};
}

QSize ValueLabel::minimumSizeHint() const {
    return sizeHint();
}

void ValueLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect().adjusted(2, 2, -2, -2), Qt::AlignHCenter | Qt::AlignTop, text_);
}

} // namespace varnek
