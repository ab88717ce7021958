/*
 * Picks the metrics worth sending by comparing them with what each device last sent. due() asks
 * ready() about the interval and moved() about each metric, and records its picks as sent before
 * the caller has sent them; sent() records a whole set without any test.
 */
#include "fleet/ReportByException.h"

#include <cmath>

namespace varnek {

ReportByException::ReportByException(double deadbandPercent, int minIntervalMs)
    : deadbandPercent_(deadbandPercent), minIntervalMs_(minIntervalMs) {}

bool ReportByException::moved(const Metric& last, const Metric& value) const {
    if (last.value.index() != value.value.index())
        return true;
    if (!std::holds_alternative<double>(value.value))
        return last.value != value.value;
    const double before = std::get<double>(last.value);
    const double now = std::get<double>(value.value);
    // NaN differs from itself, so it is handled apart: two NaNs count as unmoved, a step into or
    // out of NaN as moved.
    if (std::isnan(before) || std::isnan(now))
        return std::isnan(before) != std::isnan(now);
    // At 5 percent and a last value of 2.0 the band is 0.1: 2.05 stays, 2.2 goes. At 0 it has no
    // width, so any change goes.
    return std::abs(now - before) > std::abs(before) * deadbandPercent_ / 100.0;
}

bool ReportByException::ready(const std::string& device, int64_t nowMs) const {
    const auto d = devices_.find(device);
    return d == devices_.end() || !d->second.reported || nowMs - d->second.lastReportMs >= minIntervalMs_;
}

std::vector<Metric> ReportByException::due(const std::string& device, const std::vector<Metric>& current,
                                           int64_t nowMs) {
    if (!ready(device, nowMs))
        return {};
    Device& d = devices_[device];
    std::vector<Metric> changed;
    for (const Metric& m : current) {
        const auto last = d.last.find(m.name);
        if (last == d.last.end() || moved(last->second, m)) {
            changed.push_back(m);
            d.last.insert_or_assign(m.name, m);
        }
    }
    // An empty result leaves the interval alone, so the next change can go at once.
    if (!changed.empty()) {
        d.reported = true;
        d.lastReportMs = nowMs;
    }
    return changed;
}

void ReportByException::sent(const std::string& device, const std::vector<Metric>& current, int64_t nowMs) {
    Device& d = devices_[device];
    for (const Metric& m : current)
        d.last.insert_or_assign(m.name, m);
    d.reported = true;
    d.lastReportMs = nowMs;
}

} // namespace varnek
