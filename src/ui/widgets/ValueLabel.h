#pragma once
// The value label of a gauge: centred lines of text in a sunken panel. It changes its text at every
// display tick, so unlike a QLabel it asks for a new layout only when its number of lines changes.

#include <QFrame>
#include <QString>

namespace varnek {

class ValueLabel : public QFrame {
    Q_OBJECT

public:
    explicit ValueLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void clear() { setText(QString()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    int lines_ = 1;
};

} // namespace varnek
