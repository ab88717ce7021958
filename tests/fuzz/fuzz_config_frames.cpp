// Applies arbitrary bytes as the configuration records a peer sends ("$CA", "$CI", "$CL", "$CR"): a
// frame is applied or refused, never crashes, and whatever was applied passes the same range checks
// as a configuration read from a file.
#include "acquisition/LiveResults.h"
#include "model/Clock.h"
#include "model/ConfigDerivation.h"
#include "model/ConfigRanges.h"
#include "network/NetFrame.h"
#include "network/ProcessMessage.h"
#include "storage/ProjectSnapshot.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace {

class IdleActions final : public varnek::StationActions {
public:
    varnek::LiveResults& live() override { return live_; }

private:
    varnek::LiveResults live_;
};

class SilentView final : public varnek::NetworkView {};

constexpr int kConfigMessages[] = {varnek::kMsgAcqConfig, varnek::kMsgChannel, varnek::kMsgLimitSet,
                                   varnek::kMsgDioConfig};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace varnek;
    if (size < 1)
        return 0;
    Station st;
    st.gConfig = templateConfigSet();
    IdleActions actions;
    SilentView view;
    NetStatusLabel status{view};
    ManualClock clock{45000.5};
    NetworkServices services{st, actions, view, status, clock};

    // The first byte picks the message; the rest is its record after the code.
    const auto spec = messageByNumber(kConfigMessages[data[0] % 4]);
    std::vector<uint8_t> frame(spec->code.begin(), spec->code.end());
    frame.insert(frame.end(), data + 1, data + size);
    ProcessMessage(services, frame, 0, SocketRole::Client);

    if (!configProblem(st.gConfig).empty() || checkLimitTableRanges(st.limits.table) ||
        checkDioConfigRanges(st.limits.dio))
        std::abort(); // a frame slipped an impossible value past the checks
    return 0;
}
