#pragma once
// The severity reading of the live blocks: after every block the station processes, the velocity RMS,
// zone and condition indicators of each bearing-housing channel, judged against the open project's
// machine class. A channel whose zone changes is an event: it is kept as the station's severity status
// and signalled (the plant broker publishes it). The alarm log is left to limit crossings, whose records
// have no room for a zone.

#include "acquisition/BlockSeverity.h"
#include "model/MachineClass.h"

#include <QObject>
#include <optional>
#include <string>
#include <vector>

namespace varnek {

class StationCore;

class LiveSeverity : public QObject {
    Q_OBJECT
public:
    /// Follows `core`'s blocks and projects; the core must outlive it.
    explicit LiveSeverity(StationCore& core, QObject* parent = nullptr);

    const MachineClass& machine() const { return machine_; }
    /// The class in force after the configuration dialog stored a new one.
    void setMachine(const MachineClass& machine);
    /// The reason the project's machine description could not be read (the default class is used),
    /// else empty.
    const std::string& machineProblem() const { return machineProblem_; }

    /// The readings of the newest block, one per bearing-housing channel; empty before the first block.
    const std::vector<ChannelSeverity>& readings() const { return readings_; }
    /// The reading of channel c, or null when c is not judged or no block came yet.
    const ChannelSeverity* reading(int c) const;
    /// The newest zone change, e.g. "Severity: ch 3 zone B -> C (3.12 mm/s)"; empty before any.
    const std::string& status() const { return status_; }

signals:
    /// The readings of a new block are in.
    void updated();
    /// Channel c went from zone `from` to zone `to` ('A' .. 'D').
    void zoneChanged(int channel, char from, char to);

private:
    void onBlock();
    void loadMachine();

    StationCore& core_;
    BlockSeverity severity_;
    MachineClass machine_;
    std::string machineProblem_;
    std::vector<ChannelSeverity> readings_;
    std::string status_;
};

} // namespace varnek
