#pragma once
// The serial-number field: entering it selects its text.

#include <QLineEdit>

namespace varnek {

class SerialNumberEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit SerialNumberEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

/// The serial number one higher: the number at the end of the text goes up by one, keeping its width
/// ("SN0099" -> "SN0100"); a text without a number at its end gets "1" appended. The result is cut to
/// `maxLength` characters from the left when it grows.
std::string incrementedSerialNumber(const std::string& serial, std::size_t maxLength);

} // namespace varnek
