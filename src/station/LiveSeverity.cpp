/*
 * Judges each processed block against the open project's machine class and reports zone changes.
 * Signals from the core drive it: an opened project reloads the class, a processed block replaces
 * the readings, which are then compared with the previous ones. Changing the class empties the
 * readings, so the first block afterwards raises no zone change.
 */
#include "station/LiveSeverity.h"

#include "model/Format.h"
#include "station/StationCore.h"
#include "storage/MachineFile.h"
#include "storage/StorageError.h"

#include <stdexcept>

namespace varnek {

LiveSeverity::LiveSeverity(StationCore& core, QObject* parent) : QObject(parent), core_(core) {
    connect(&core_, &StationCore::blockProcessed, this, &LiveSeverity::onBlock);
    connect(&core_, &StationCore::projectOpened, this, &LiveSeverity::loadMachine);
    loadMachine();
}

void LiveSeverity::setMachine(const MachineClass& machine) {
    machine_ = machine;
    machineProblem_.clear();
    readings_.clear();
}

const ChannelSeverity* LiveSeverity::reading(int c) const {
    for (const ChannelSeverity& r : readings_)
        if (r.channel == c)
            return &r;
    return nullptr;
}

void LiveSeverity::loadMachine() {
    readings_.clear();
    const auto& base = core_.station().gProjectBase;
    if (base.empty()) {
        setMachine(MachineClass{});
        return;
    }
    try {
        setMachine(MachineFile(base).load());
    } catch (const StorageError& e) {
        setMachine(MachineClass{});
        // Set after setMachine(), which clears the problem text.
        machineProblem_ = e.what();
    }
}

void LiveSeverity::onBlock() {
    const LiveResults* live = core_.shownLive();
    const Station& st = core_.station();
    if (!live || live->blockSize != st.gConfig.acq.BlockSize || live->TimeBlock.empty())
        return;
    std::vector<ChannelSeverity> fresh;
    try {
        // Read into a local first: if this throws, the previous readings stay and the next fitting
        // block is compared with them.
        fresh = severity_.read(st.gConfig, live->TimeBlock, st.CurrentIndex.Speed[0], machine_);
    } catch (const std::invalid_argument&) {
        return; // a block laid out for another configuration: the next one fits
    }
    const std::vector<ChannelSeverity> before = std::move(readings_);
    readings_ = std::move(fresh);
    for (const ChannelSeverity& now : readings_) {
        for (const ChannelSeverity& old : before) {
            if (old.channel != now.channel || old.zone == now.zone)
                continue;
            status_ = "Severity: ch " + std::to_string(now.channel) + " zone " + zoneLetter(old.zone) +
                      " -> " + zoneLetter(now.zone) + " (" + FormatValue(now.shownVelocity()) + " " +
                      now.velocityUnit() + ")";
            // readings_ already holds the new block here, so a slot that calls reading() sees the
            // new zone, not the old one.
            emit zoneChanged(now.channel, zoneLetter(old.zone), zoneLetter(now.zone));
        }
    }
    emit updated();
}

} // namespace varnek
