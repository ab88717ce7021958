/*
 * Checks the entries of the storage settings and keeps the time file within its size limit. Each
 * check parses the text, tests the number and returns it accepted or with a message. The history
 * record count goes further: once it passes its minimum, limitTimeFile may lower it, and
 * applyTimeFileLimit applies the same cut to a configuration being edited.
 */
#include "config/StorageRules.h"

#include "config/ConfigWarnings.h"
#include "model/Format.h"
#include "model/NumberEntry.h"

#include <cmath>
#include <stdexcept>

namespace varnek {

FieldResult<float> checkSpeedRangeValue(std::string_view text) {
    const auto v = parseSingle(text);
    if (!v || *v < 0.0)
        return FieldResult<float>::reject("Invalid Speed Value (RPM)\r\nValue > 0. ");
    return FieldResult<float>::accept(static_cast<float>(*v));
}

FieldResult<int32_t> checkContinuousStorage(std::string_view text) {
    const auto v = parseNumber(text);
    // The rounded number is what gets tested, so 3600.4 is accepted as 3600 and -0.4 as 0. Testing
    // before the cast below also keeps huge numbers out of the int32_t conversion.
    if (!v || roundWhole(*v) < 0.0 || roundWhole(*v) > kMaxContStoreSeconds)
        return FieldResult<int32_t>::reject("Invalid Entry\r\n(0 < Value < 3600 seconds)");
    return FieldResult<int32_t>::accept(static_cast<int32_t>(roundWhole(*v)));
}

FieldResult<float> checkTriggerChange(std::string_view text) {
    const auto v = parseSingle(text);
    if (!v)
        return FieldResult<float>::reject(kNotANumberMessage);
    if (*v <= 0.0)
        return FieldResult<float>::reject("Must enter a positive number.");
    return FieldResult<float>::accept(static_cast<float>(*v));
}

FieldResult<float> checkOverallChangePct(std::string_view text) {
    const auto v = parseSingle(text);
    if (!v)
        return FieldResult<float>::reject(kNotANumberMessage);
    return FieldResult<float>::accept(static_cast<float>(*v));
}

// Takes the count as a double so that a typed number beyond int32_t can be compared before it is
// narrowed. A block size of 0 would divide by zero in the cut, hence the exception.
TimeFileLimit limitTimeFile(int32_t blockSize, double records) {
    if (blockSize <= 0)
        throw std::invalid_argument("block size must be positive");
    // The product is formed in double because it can pass the int32_t range: 2048 x 40000 x 32 is
    // 2,621,440,000 bytes. Any count that passes this test is small enough for the cast.
    if (static_cast<double>(blockSize) * records * kTimeFileBytesPerSample <= kTimeFileLimit)
        return {static_cast<int32_t>(records), std::nullopt};
    // For a block size of 2048 this is 2e9 / 2048 / 32 = 30517.6, rounded to 30518. Aiming below
    // the limit leaves room for the rounding, so checking 30518 again changes nothing.
    const auto cut =
        static_cast<int32_t>(std::llround(kTimeFileTarget / blockSize / kTimeFileBytesPerSample));
    return {cut, "Varnek Time files can not be greater than 2.1 GB.\r\n"
                 "Suggest you reduce Blocksize or No. of Records.\r\n"
                 "Setting No. of Records to " +
                     std::to_string(cut)};
}

// Needs a positive BlockSize, otherwise limitTimeFile throws and the record count stays as it was.
std::optional<std::string> applyTimeFileLimit(AcqConfig& edit) {
    TimeFileLimit limit = limitTimeFile(edit.BlockSize, edit.FifoRecords);
    edit.FifoRecords = limit.records;
    return std::move(limit.message);
}

RecordCountEntry enterHistoryRecords(std::string_view text, int32_t currentRecords, int32_t blockSize) {
    RecordCountEntry entry{std::nullopt,
                           FieldResult<int32_t>::reject("Invalid Entry\r\n10 <= No. History Records "),
                           std::nullopt};
    const auto v = parseNumber(text);
    if (!v)
        return entry;
    const double n = roundWhole(*v);
    // Set before the minimum is tested, so a count that is then rejected can still carry the
    // warning.
    if (n < currentRecords)
        entry.warning = kHistoryReductionWarning;
    if (n < kMinHistoryRecords)
        return entry;
    // Runs after the minimum test and still on the double. With block size 2048, entering 40000 is
    // accepted as 30518, with the correction message alongside.
    TimeFileLimit limit = limitTimeFile(blockSize, n);
    entry.records = FieldResult<int32_t>::accept(limit.records);
    entry.sizeCorrection = std::move(limit.message);
    return entry;
}

double diskSpaceMegabytes(int32_t blockSize, int32_t records, int32_t alarmLogRecords) {
    // The cast makes the whole product a double and avoids integer overflow. Block size 2048 with
    // 1000 records and 500 alarm records gives 65,536,000 + 3,484,000 + 32,000 bytes, about 65.85
    // MB at 1024 x 1024 bytes each.
    const double timeBytes = static_cast<double>(blockSize) * records * kTimeFileBytesPerSample;
    const double total = timeBytes + records * kRecordOverheadBytes + alarmLogRecords * kAlarmRecordBytes;
    return total / 1024.0 / 1024.0;
}

std::string diskSpaceText(int32_t blockSize, int32_t records, int32_t alarmLogRecords) {
    return "Disk Space: \r\n" + FormatValue(diskSpaceMegabytes(blockSize, records, alarmLogRecords)) + " MB";
}

} // namespace varnek
