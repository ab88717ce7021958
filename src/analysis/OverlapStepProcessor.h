#pragma once
// The second pass of overlap processing for one intermediate step: cuts the block that starts at
// sample int(BlockSize / n) x j + 1 from the joined time data of two consecutive records and computes
// its speed and gauge values for the reference tach with the stored-block analysis.

#include "acquisition/StoredBlockAnalysis.h"
#include "model/ConfigSet.h"
#include "model/GaugeSet.h"
#include "model/LimitTable.h"
#include "model/OverlapStep.h"

#include <span>
#include <vector>

namespace varnek {

/// Channel of the t-th tach ("K") channel of a configuration, 0 when it has fewer tachs.
int tachChannelOf(const ChannelConfig& chan, int t);

/// First sample (1-based) of block j of n cut from a pair of blocks of blockSize samples.
int overlapBlockStart(int blockSize, int n, int j);

class OverlapStepProcessor {
public:
    /// `bands` holds the band definitions (of the project, by channel, bin and tach reference); it must
    /// outlive the processor.
    OverlapStepProcessor(int refTach, const LimitTable& bands) : refTach_(refTach), bands_(bands) {}

    /// Prepares for the steps of one configuration set (sizes, scale factors, tach channel).
    void configure(const ConfigSet& set);
    const StoredBlockAnalysis& analysis() const { return analysis_; }

    /// The pair the next steps are cut from: both records' time data (8 x BlockSize Singles each,
    /// channel by channel) and their gauge values of the reference tach. The spans must stay valid while
    /// steps of the pair are processed.
    void setSources(std::span<const float> first, std::span<const float> second,
                    const GaugeValues& firstGauges, const GaugeValues& secondGauges);

    /// Fills StepData, StepSpeed and StepOneXLine of an intermediate step.
    void process(OverlapStep& step);

private:
    void join(int c, int start, std::vector<float>& out) const;
    double measureSpeed(int start, OverlapStep& step);
    void processChannel(int c, int start, double speed, int oneXLine, OverlapStep& step);

    int refTach_;
    const LimitTable& bands_;
    int tachChannel_ = 0;
    bool negativeTrigger_ = false;
    StoredBlockAnalysis analysis_;
    std::span<const float> first_;
    std::span<const float> second_;
    GaugeValues firstGauges_;
    GaugeValues secondGauges_;
    std::vector<float> joined_; // the channel block being analysed
    std::vector<float> tach_;   // the joined tach block
};

} // namespace varnek
