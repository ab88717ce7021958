/*
 * Converts between topic strings and Topic values. parseTopic() splits the string into levels,
 * finds the message type in kTypeNames and then checks the level count and the ids; Topic::text()
 * joins the same parts through the same table, but without checking them.
 */
#include "fleet/SparkplugTopic.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace varnek {

namespace {

constexpr std::array<std::pair<MessageType, std::string_view>, 9> kTypeNames = {{
    {MessageType::NBIRTH, "NBIRTH"},
    {MessageType::NDEATH, "NDEATH"},
    {MessageType::DBIRTH, "DBIRTH"},
    {MessageType::DDEATH, "DDEATH"},
    {MessageType::NDATA, "NDATA"},
    {MessageType::DDATA, "DDATA"},
    {MessageType::NCMD, "NCMD"},
    {MessageType::DCMD, "DCMD"},
    {MessageType::STATE, "STATE"},
}};

bool isDeviceMessage(MessageType t) {
    return t == MessageType::DBIRTH || t == MessageType::DDEATH || t == MessageType::DDATA ||
           t == MessageType::DCMD;
}

// Empty levels are kept, so "a//b" gives "a", "" and "b" and validTopicId() can refuse the gap.
// The parts are views into `text`, which must outlive them.
std::vector<std::string_view> splitLevels(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = text.find('/', start);
        parts.push_back(text.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos)
            return parts;
        start = slash + 1;
    }
}

} // namespace

std::string_view messageTypeName(MessageType type) {
    for (const auto& [t, name] : kTypeNames)
        if (t == type)
            return name;
    return {};
}

std::string Topic::text() const {
    std::string t =
        std::string(kTopicNamespace) + "/" + group + "/" + std::string(messageTypeName(type)) + "/" + node;
    if (!device.empty())
        t += "/" + device;
    return t;
}

bool validTopicId(std::string_view id) {
    // A slash would add a level, and + and # are MQTT wildcards.
    return !id.empty() && id.find_first_of("/+#") == std::string_view::npos;
}

std::optional<Topic> parseTopic(std::string_view text) {
    const std::vector<std::string_view> parts = splitLevels(text);
    if (parts.size() < 4 || parts.size() > 5 || parts[0] != kTopicNamespace)
        return std::nullopt;
    Topic topic;
    const auto named = std::find_if(kTypeNames.begin(), kTypeNames.end(),
                                    [&](const auto& entry) { return entry.second == parts[2]; });
    // STATE can be written by messageTypeName() but is not accepted here.
    if (named == kTypeNames.end() || named->first == MessageType::STATE)
        return std::nullopt;
    topic.type = named->first;
    // Device messages need exactly five levels and the others four, so an NDATA topic with a
    // device is refused, as is a DDATA topic without one.
    if (isDeviceMessage(topic.type) != (parts.size() == 5))
        return std::nullopt;
    // The last index is the device when there are five levels; with four it is the node again,
    // which does no harm.
    for (const std::size_t level : {std::size_t{1}, std::size_t{3}, parts.size() - 1})
        if (!validTopicId(parts[level]))
            return std::nullopt;
    topic.group = parts[1];
    topic.node = parts[3];
    if (parts.size() == 5)
        topic.device = parts[4];
    return topic;
}

} // namespace varnek
