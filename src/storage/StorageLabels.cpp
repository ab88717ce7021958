/*
 * Turns the station's history FIFO state into the texts, slider position and colour of the storage
 * frame, reading the station without changing it.
 */
#include "storage/StorageLabels.h"

#include "model/Format.h"
#include "model/UserMessages.h"

namespace varnek {

std::string recordRangeText(const Station& station) {
    return dateTimeText(station.gOldestTime) + kNewLine + dateTimeText(station.gNewestTime);
}

std::string recordPointerText(const Station& station) {
    return formatNumber(station.header.FifoPointer, "###,##0") + " / " +
           formatNumber(station.gConfig.acq.FifoRecords, "###,##0");
}

double recordSliderValue(const Station& station) {
    const int32_t records = station.gConfig.acq.FifoRecords;
    if (records < 1)
        return 0.0;
    // Dividing in double keeps the fraction: pointer 250 of 1000 records gives 0.25 and so 25.0.
    return static_cast<double>(station.header.FifoPointer) / records * 100.0;
}

int32_t recordSliderColour(const Station& station) {
    return station.gFifoWrapped ? kFifoWrappedColour : kFifoNotWrappedColour;
}

} // namespace varnek
