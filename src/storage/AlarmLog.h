#pragma once
// The alarm log (.vnk19): a circular list of alarm events whose newest slot number AlarmCount lives in
// the project header.

#include "model/AlarmRecord.h"
#include "model/Station.h"
#include "model/UserMessages.h"
#include "storage/BinaryFile.h"
#include "storage/HeaderFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

class HistoryFifo;

/// One row of the alarm log viewer, its columns as text.
struct AlarmRow {
    int32_t slot = 0;
    std::string time;       // "dd-mmm-yyyy hh:mm:ss . 000"
    std::string channel;    // "Chnl"
    std::string tach;       // "Tach": "-" or the tach's channel number
    std::string instrument; // "Instrument Name"
    std::string band;       // "Spectral Band"
    std::string alarm;      // "      HIHI", "     HI   ", "   LO     ", "LOLO      "
    std::string value;      // FormatValue
    bool damaged =
        false; // an impossible entry: `time` holds its "Damaged ..." line, the rest is empty or "-"
};

class AlarmLog {
public:
    AlarmLog(Station& station, HeaderFile& header, UserMessages& messages);

    /// Project load: deletes the obsolete files (.vnk30 to .vnk60, and .vnk8 when the log is empty),
    /// opens .vnk19 (AlarmCount 0 when it did not exist), loads LastAlarm, runs CheckAlarmLogWrapped.
    void OpenAlarmLog();
    /// Opens .vnk19 for reading only (project inspection): nothing is deleted, created or written.
    void openForReading();
    void close();
    bool isOpen() const { return file_.isOpen(); }

    /// Appends an entry stamped with station.CurrentIndex's time; FifoRecord = FifoPointer. Writes and
    /// flushes the entry before the header. On a failed write shows the error, leaves AlarmCount and
    /// returns false.
    bool AppendAlarm(int channel, int bin, int tach, int level, float value);
    AlarmRecord ReadAlarm(int32_t n) const;
    void CheckAlarmLogWrapped();
    /// Writes an all-zero entry into every slot 1..AlarmLogRecords (erasing the history); slots beyond the
    /// end of the file already read as empty and are left alone. Throws StorageError.
    void zeroAllSlots();

    /// Slot numbers newest first, as the viewer lists them.
    std::vector<int32_t> listOrder() const;
    /// The viewer rows, newest first.
    std::vector<AlarmRow> ListAlarms() const;
    /// History record that holds the block of alarm n, or nothing when that record has been overwritten
    /// (then the wrapped-FIFO message is shown).
    std::optional<int32_t> AlarmEventRecord(int32_t n, const HistoryFifo& history);

private:
    Station& st_;
    HeaderFile& header_;
    UserMessages& messages_;
    BinaryFile file_;
};

/// The alarm label of the main window for LastAlarm: time stamp, CR LF, channel name, two spaces, band
/// name; empty when the log is empty.
std::string alarmLabelText(const Station& station);
/// AlarmCount "###,##0" + " / " + AlarmLogRecords "###,##0".
std::string alarmPointerText(const Station& station);
/// Colour of the alarm label: AlarmColor of LastAlarm's level, or nothing for an empty log.
std::optional<int32_t> alarmLabelColour(const Station& station);

} // namespace varnek
