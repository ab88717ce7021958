/*
 * Provides a text field that selects its content on gaining the focus and drops the selection on
 * losing it, and a function that counts up the number at the end of a serial.
 */
#include "ui/widgets/SerialNumberEdit.h"

#include <QTimer>

namespace varnek {

SerialNumberEdit::SerialNumberEdit(QWidget* parent) : QLineEdit(parent) {}

void SerialNumberEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // After the click that gave the focus has placed the caret.
    QTimer::singleShot(0, this, [this] {
        // The focus may have moved on before the timer fires.
        if (hasFocus())
            selectAll();
    });
}

void SerialNumberEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    deselect();
}

std::string incrementedSerialNumber(const std::string& serial, std::size_t maxLength) {
    std::size_t start = serial.size();
    while (start > 0 && serial[start - 1] >= '0' && serial[start - 1] <= '9')
        --start;
    std::string result;
    if (start == serial.size()) {
        result = serial + "1";
    } else {
        std::string digits = serial.substr(start);
        int i = static_cast<int>(digits.size()) - 1;
        // Carries on the characters, so leading zeros stay and a long number cannot overflow.
        // "199" becomes "200"; for "99" i ends at -1 and a "1" is put in front.
        while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
            digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<std::size_t>(i)];
        result = serial.substr(0, start) + digits;
    }
    // The end is kept: "A99" with a maxLength of 3 grows to "A100" and is cut to "100".
    if (result.size() > maxLength)
        result = result.substr(result.size() - maxLength);
    return result;
}

} // namespace varnek
