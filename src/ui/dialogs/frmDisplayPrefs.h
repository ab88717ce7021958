#pragma once
// The "Display Preferences" dialog: colours of the plots, traces and alarm levels, the trend and
// waterfall sizes, the records kept around an alarm event, the frequency axis and the machine name.
// Modeless: acquisition goes on with the live preferences until Save.

#include "config/DisplayPrefRules.h"
#include "model/DisplayPrefs.h"
#include "ui/dialogs/ConfigDialogContext.h"

#include <QDialog>
#include <array>

class QPushButton;
class QRadioButton;
class QLineEdit;

namespace varnek {

class CheckedLineEdit;

class frmDisplayPrefs : public QDialog {
    Q_OBJECT

public:
    frmDisplayPrefs(ConfigDialogContext context, QWidget* parent = nullptr);
    ~frmDisplayPrefs() override;

    /// The record being edited.
    const DisplayPrefs& copy() const { return copy_; }

    /// Save steps: check the box being edited, store, derive, refresh the main window, close. False
    /// (dialog still open) when the entry was rejected or the file could not be written.
    bool save();

    CheckedLineEdit* box(DisplayPrefBox which) const { return boxes_.at(static_cast<std::size_t>(which)); }
    QLineEdit* machineNameBox() const;
    QPushButton* plotButton(int index) const { return cmdPlotBack.at(static_cast<std::size_t>(index)); }
    QPushButton* traceButton(int trace) const { return cmdTrace.at(static_cast<std::size_t>(trace - 1)); }
    QPushButton* alarmButton(int level) const { return cmdAlarm.at(static_cast<std::size_t>(level - 1)); }
    QRadioButton* frequencyOption(int index) const { return optFreq.at(static_cast<std::size_t>(index)); }
    QPushButton* saveButton() const { return cmdSave; }

private:
    QWidget* buildColours();
    QWidget* buildNumbers();
    CheckedLineEdit* numberBox(DisplayPrefBox which, const char* name, const QString& toolTip);
    /// Opens the colour dialog over a colour button; the chosen colour repaints the button.
    std::optional<int32_t> chooseColour(QPushButton* button, int32_t current);

    ConfigDialogContext ctx_;
    DisplayPrefs copy_;
    std::array<QPushButton*, 3> cmdPlotBack{};
    std::array<QPushButton*, 8> cmdTrace{};
    std::array<QPushButton*, 4> cmdAlarm{};
    std::array<CheckedLineEdit*, 6> boxes_{};
    std::array<QRadioButton*, 3> optFreq{};
    QLineEdit* txtMachName = nullptr;
    QPushButton* cmdSave = nullptr;
};

} // namespace varnek
