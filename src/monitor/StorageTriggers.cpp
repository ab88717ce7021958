/*
 * Decides after each block's limit checking whether elapsed time or a continuous run asks for the
 * block to be stored. The functions keep no state of their own: the flags and the run's counter
 * live in the Station, which the operator's actions change and the block step reads.
 */
#include "monitor/StorageTriggers.h"

#include "model/SampleRatio.h"

namespace varnek {

double continuousStorePeriod(const AcqConfig& acq) {
    if (acq.BlockSize <= 0)
        return 0.0;
    return kSampleRatio * acq.AnalysisFreq * static_cast<double>(acq.ContStoreSeconds) / acq.BlockSize;
}

ContinuousStoreStep applyTimeTriggers(Station& station, float blockTime, float& lastStoreTimer) {
    // Block times count from midnight; a last store from before midnight is taken as a day earlier.
    if (blockTime < lastStoreTimer)
        lastStoreTimer -= kSecondsPerDay;

    const AcqConfig& acq = station.gConfig.acq;
    bool ended = false;
    // While storing is not allowed, a run is neither counted nor ended, so it resumes with its
    // count intact.
    if (station.gStoreAllowed) {
        const float elapsed = blockTime - lastStoreTimer;
        if (elapsed > station.gDeltaTimeSecs && acq.DeltaTimeUnits < kDeltaTimeUnitsNone)
            station.gStoreNow = true;

        if (station.gContStoreOn) {
            station.gStoreNow = true;
            ++station.gContStoreCount;
            // With a period of 25, counts 1 to 25 continue and block 26 is still stored, then ends
            // the run. A period of 0 ends after one block.
            if (continuousStorePeriod(acq) < station.gContStoreCount) {
                station.gContStoreOn = false;
                ended = true;
            }
        }
    }
    if (ended)
        return ContinuousStoreStep::Ended;
    return station.gContStoreOn ? ContinuousStoreStep::Running : ContinuousStoreStep::Off;
}

int32_t SnapshotStore(Station& station) {
    station.gSnapshotRequest = true;
    return kColourStoreGreen;
}

int32_t ToggleContinuousStore(Station& station) {
    station.gContStoreOn = !station.gContStoreOn;
    if (!station.gContStoreOn)
        return kColourStoreWhite;
    station.gContStoreCount = 0;
    return kColourStoreGreen;
}

int32_t StopContinuousStore(Station& station) {
    station.gContStoreOn = false;
    return kColourStoreWhite;
}

} // namespace varnek
