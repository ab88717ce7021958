#pragma once
// Topics of the plant broker: "spBv1.0/<group>/<message type>/<edge node>[/<device>]".

#include <optional>
#include <string>
#include <string_view>

namespace varnek {

inline constexpr const char* kTopicNamespace = "spBv1.0";

enum class MessageType { NBIRTH, NDEATH, DBIRTH, DDEATH, NDATA, DDATA, NCMD, DCMD, STATE };

struct Topic {
    std::string group;
    MessageType type = MessageType::NDATA;
    std::string node;
    std::string device; // empty for the node's own messages

    /// The topic text.
    std::string text() const;

    friend bool operator==(const Topic&, const Topic&) = default;
};

/// "NBIRTH" ...
std::string_view messageTypeName(MessageType type);

/// The topic of a topic text, or nothing when it is not one of this namespace's topics.
std::optional<Topic> parseTopic(std::string_view text);

/// True when `id` may be a group, node or device id: not empty, none of "/", "+", "#".
bool validTopicId(std::string_view id);

} // namespace varnek
