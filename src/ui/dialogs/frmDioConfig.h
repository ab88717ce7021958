#pragma once
// The "Digital I/O Configuration" dialog: edits a copy of the relay settings, one row per channel, and
// hands the copy to the relay module on Save. Cancel discards it.

#include "model/DioConfig.h"
#include "model/Station.h"

#include <QDialog>
#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QPushButton;

namespace varnek {

class SwitchButton;

class frmDioConfig : public QDialog {
    Q_OBJECT

public:
    /// Applies a saved copy (relay module, limits file, network); returns false to keep the dialog open.
    using SaveHandler = std::function<bool(const DioConfig& copy)>;

    frmDioConfig(const Station& station, SaveHandler save, QWidget* parent = nullptr);

    /// The copy being edited.
    const DioConfig& copy() const { return copy_; }

    // Controls of channel k (1..4), for tests.
    SwitchButton* enableSwitch(int k) const { return rows_.at(static_cast<std::size_t>(k - 1)).enable; }
    QPushButton* directionButton(int k) const { return rows_.at(static_cast<std::size_t>(k - 1)).direction; }
    QPushButton* normalStateButton(int k) const {
        return rows_.at(static_cast<std::size_t>(k - 1)).normalState;
    }
    QDoubleSpinBox* timeField(int k) const { return rows_.at(static_cast<std::size_t>(k - 1)).time; }
    QComboBox* actionList(int k) const { return rows_.at(static_cast<std::size_t>(k - 1)).action; }
    /// The alarm-condition button of output k for input channel c, or null when c has none.
    QPushButton* alarmButton(int k, int channel) const;
    QComboBox* modelList() const { return model_; }
    QComboBox* portList() const { return port_; }
    QPushButton* saveButton() const { return save_; }

private:
    struct Row {
        SwitchButton* enable = nullptr;
        QPushButton* direction = nullptr;
        QPushButton* normalState = nullptr;
        QDoubleSpinBox* time = nullptr;
        QComboBox* action = nullptr;
        std::vector<QPushButton*> alarms; // by alarmConditionChannels order
    };

    void buildRow(QGridLayout* grid, int k);
    void showRow(int k);
    void saveClicked();

    const Station& st_;
    SaveHandler saveHandler_;
    DioConfig copy_;
    std::vector<int> alarmChannels_;
    std::array<Row, kDioChannels> rows_{};
    QComboBox* model_ = nullptr;
    QComboBox* port_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace varnek
