/*
 * Connects block processing to limit checking and alarm logging, with storage and alarms sharing
 * one station.
 */
#include "monitor/BlockMonitor.h"

#include "monitor/LimitChecker.h"

namespace varnek {

BlockMonitor::BlockMonitor(Station& station, Project& project, AlarmOutputs* outputs)
    : st_(station), storage_(station, project.history()), alarms_(station, project.alarmLog(), outputs) {}

void BlockMonitor::attach(BlockProcessor& processor) {
    // The hook captures this object, so it must stay alive and in place.
    processor.setLimitCheckHook([this](LiveResults& live) { checkAllLimits(st_, live.gauges, alarms_); });
}

} // namespace varnek
