#pragma once
// Which live tables the network reads and fills. A station that acquires sends its engine's tables; a
// client has its server's values written into a mirror of its own, so that its engine (if it ever ran)
// keeps the local values for when the client role ends.

#include "acquisition/LiveResults.h"
#include "model/Station.h"

#include <functional>

namespace varnek {

class LiveTables {
public:
    /// The acquisition engine's tables, or null while there is no engine.
    using EngineLive = std::function<LiveResults*()>;

    LiveTables(const Station& station, EngineLive engineLive)
        : st_(station), engineLive_(std::move(engineLive)) {}

    /// The mirror while this station is a client or has no engine, else the engine's tables.
    LiveResults& live();
    /// The mirror is in use.
    bool mirroring() const;
    /// A new AcqConfig is in force: the mirror takes its BlockSize; an engine that runs restarts so that
    /// it allocates again (an idle one does at its next start).
    void allocateBuffers();
    /// The mirror's values go back to zero (a client's session ended: the server's values must not stay).
    void clearMirror();

private:
    LiveResults* engine() const { return engineLive_ ? engineLive_() : nullptr; }

    const Station& st_;
    EngineLive engineLive_;
    LiveResults mirror_;
};

} // namespace varnek
