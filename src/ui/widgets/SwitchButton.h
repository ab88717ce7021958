#pragma once
// A two-state switch with its caption beside it: a rounded track, green with the knob on the right
// while on, grey with the knob on the left while off. Clicking toggles it.

#include <QAbstractButton>

namespace varnek {

class SwitchButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit SwitchButton(const QString& text, QWidget* parent = nullptr);

    /// Sets the state without emitting toggled() or clicked() (restoring a saved state, echoing a change
    /// made elsewhere).
    void setCheckedQuietly(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
};

} // namespace varnek
