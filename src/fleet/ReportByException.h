#pragma once
// Report by exception: a device's value goes out only when it moved by more than the dead band since it
// was last sent, and a device sends at most once per interval, so a station processing a hundred blocks
// a second sends a handful of small messages. Flags and texts go out on any change.

#include "fleet/SparkplugPayload.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace varnek {

class ReportByException {
public:
    /// `deadbandPercent` of the last sent value (0: any change); at most one report per `minIntervalMs`.
    ReportByException(double deadbandPercent, int minIntervalMs);

    /// The metrics of `current` to send now (monotonic time `nowMs`): nothing before the interval since
    /// the device's last report has passed, else those that left their dead band. They count as sent.
    std::vector<Metric> due(const std::string& device, const std::vector<Metric>& current, int64_t nowMs);
    /// False while the device's interval since its last report runs.
    bool ready(const std::string& device, int64_t nowMs) const;
    /// All of `current` was sent (a birth).
    void sent(const std::string& device, const std::vector<Metric>& current, int64_t nowMs);
    /// Nothing counts as sent any more (a new birth follows).
    void forget() { devices_.clear(); }

    /// True when `value` differs from `last` by more than the dead band.
    bool moved(const Metric& last, const Metric& value) const;

private:
    struct Device {
        std::map<std::string, Metric, std::less<>> last;
        int64_t lastReportMs = 0;
        bool reported = false;
    };

    double deadbandPercent_;
    int minIntervalMs_;
    std::map<std::string, Device, std::less<>> devices_;
};

} // namespace varnek
