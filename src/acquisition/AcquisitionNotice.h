#pragma once
// Something the operator should hear about once in an acquisition run, however often the front end is
// set up again within it (implausible values restart the run after every such block): a replay file
// that does not replay quite as configured, an input that clips, implausible values, the end of a file
// played once. Front ends and the engine raise notices; the station shows each subject once per run.

#include <functional>
#include <string>

namespace varnek {

struct AcquisitionNotice {
    std::string subject; // notices with the same subject are the same notice ("clipping 3")
    std::string text;    // what the operator reads
};

using NoticeHandler = std::function<void(const AcquisitionNotice&)>;

} // namespace varnek
