#pragma once
// Shared pieces of the monitor tests: the template project opened in a fresh station folder, and a relay
// module stand-in that records every alarm it is given.

#include "model/Station.h"
#include "monitor/AlarmOutputs.h"
#include "storage/Project.h"
#include "support/TestSupport.h"

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace varnek::test {

/// Records (channel, level) of every alarm passed to the relay outputs.
class RecordingOutputs final : public AlarmOutputs {
public:
    void alarmRaised(int channel, int level) override { raised.emplace_back(channel, level); }
    std::vector<std::pair<int, int>> raised;
};

/// A station with the template project of a fresh station folder open.
struct TemplateStation {
    TemplateStation() : folder(dir.path() / "station") {
        project = std::make_unique<Project>(st, folder, messages);
        if (!project->StartStation())
            throw std::runtime_error("the template project did not open");
    }
    ~TemplateStation() { project->close(); }

    TempDir dir;
    StationFolder folder;
    RecordingMessages messages;
    Station st;
    std::unique_ptr<Project> project;
};

} // namespace varnek::test
