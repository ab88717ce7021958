/*
 * Supplies the configuration dialogs with a colour picker, button painting and the conversion
 * between stored Latin-1 text and QString.
 */
#include "ui/dialogs/ConfigDialogContext.h"

#include "ui/widgets/Colours.h"

#include <QAbstractButton>
#include <QColorDialog>

namespace varnek {

std::optional<QColor> chooseColourWithDialog(const QColor& current, QWidget* parent) {
    const QColor chosen = QColorDialog::getColor(current, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

QString latinText(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string storedText(const QString& text) {
    // A character outside Latin-1 cannot be kept and is replaced in the result.
    return text.toLatin1().toStdString();
}

void paintButton(QAbstractButton* button, int32_t colour) {
    button->setProperty("varnekColour", colour);
    // A set high bit marks a system colour: the empty palette drops an earlier paint, and the
    // property set above still holds the stored value.
    if (static_cast<uint32_t>(colour) & 0x80000000u) {
        button->setPalette(QPalette());
        return;
    }
    QPalette p = button->palette();
    const QColor c = colourOf(colour, p);
    p.setColor(QPalette::Button, c);
    p.setColor(QPalette::ButtonText, textColourOn(c));
    button->setPalette(p);
    button->setAutoFillBackground(true);
}

} // namespace varnek
