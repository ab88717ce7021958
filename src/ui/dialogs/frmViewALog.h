#pragma once
// The alarm log viewer: every entry of the alarm log, newest first, with its time, channel, tach,
// instrument, band, level and value. Its pop-up menu saves the log (from the technician level up); a
// double click on an entry finds the history record of its block.

#include "model/Station.h"
#include "model/UserMessages.h"
#include "storage/Project.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QTableWidget;

namespace varnek {

class frmViewALog : public QDialog {
    Q_OBJECT

public:
    /// The columns, in order.
    static const std::array<const char*, 7> kColumns;

    /// `securityLevel` gives the level in force when the pop-up menu opens.
    frmViewALog(Station& station, Project& project, UserMessages& messages,
                std::function<int()> securityLevel, QWidget* parent = nullptr);

    /// Reads the log into the grid, showing "Loading Alarm Log..." meanwhile.
    void load();

    QTableWidget* grid() const { return grid_; }
    QLabel* statusLabel() const { return status_; }
    /// Alarm-log slot of each row.
    const std::vector<int32_t>& alarmSlots() const { return slots_; }

    /// The pop-up menu's "Save Alarm Log" entry is offered (enabled) at the level in force.
    bool saveAlarmLogAllowed() const;
    /// "Save Alarm Log": runs the handler (the export dialog preset to the alarm log).
    void saveAlarmLog();
    void setSaveAlarmLogHandler(std::function<void()> handler) { saveAlarmLog_ = std::move(handler); }
    /// The display of the records around an alarm: called with the history record of its block.
    void setAlarmEventHandler(std::function<void(int32_t record, int channel)> handler) {
        alarmEvent_ = std::move(handler);
    }
    /// A double click on row `row`: the history record around the alarm, or the message that it is gone.
    void showAlarmEvent(int row);

private:
    void showPopupMenu(const QPoint& pos);

    Station& st_;
    Project& project_;
    UserMessages& messages_;
    std::function<int()> securityLevel_;
    std::function<void()> saveAlarmLog_;
    std::function<void(int32_t record, int channel)> alarmEvent_;
    QTableWidget* grid_;
    QLabel* status_;
    std::vector<int32_t> slots_;
};

} // namespace varnek
