#pragma once
// The "Project Password" dialog: a thin view of PasswordDialogModel. Every key, text change, focus loss
// and click goes to the model; the dialog then shows the model's state and closes once the model has.

#include "monitor/PasswordDialogModel.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace varnek {

class frmPassChange : public QDialog {
    Q_OBJECT

public:
    frmPassChange(PasswordDialogModel& model, QWidget* parent = nullptr);

    QLineEdit* box(PasswordBox box) const { return boxes_[static_cast<std::size_t>(box)]; }
    QPushButton* button(PasswordButton button) const { return buttons_[static_cast<std::size_t>(button)]; }
    QGroupBox* frame(PasswordFrame frame) const { return frames_[static_cast<std::size_t>(frame)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

public slots:
    void reject() override;

private:
    void refresh();
    void applyFocus(bool force);
    PasswordBox boxOf(QObject* object) const;

    PasswordDialogModel& model_;
    std::array<QGroupBox*, 3> frames_{};
    std::array<QLineEdit*, 3> boxes_{};
    std::array<QPushButton*, 4> buttons_{};
    bool focusApplied_ = false;
    PasswordBox appliedFocus_ = PasswordBox::Enter;
    bool closing_ = false;
};

} // namespace varnek
