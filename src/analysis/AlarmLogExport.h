#pragma once
// ExportAlarmLog: every entry of the alarm log, newest first, as a text file.

#include "analysis/SteppedOperation.h"
#include "analysis/TextFileOutput.h"
#include "model/Station.h"
#include "storage/BinaryFile.h"

#include <filesystem>
#include <string>
#include <vector>

namespace varnek {

class ExportAlarmLog final : public SteppedOperation {
public:
    static constexpr const char* kEmptyLogLine = "**** No Alarm Records exist in Alarm Log File. ****";

    /// `fromDate` and `toDate` are the export dialog's date fields, shown in the heading; the entries
    /// written do not depend on them. Writes the heading.
    ExportAlarmLog(Station& st, const std::string& fromDate, const std::string& toDate,
                   const std::filesystem::path& file);

    /// Writes the next entries; after the last one the file is put in place.
    State step() override;
    int percent() const override;
    std::string statusText() const override { return "Exporting Data..."; }

private:
    std::string entryLine(int32_t slot) const;

    Station& st_;
    BinaryFile log_;
    std::vector<int32_t> order_; // slots newest first
    std::size_t written_ = 0;
    TextFileOutput out_;
};

} // namespace varnek
