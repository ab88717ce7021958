/*
 * Matches the bare class name against kHelpTopics in table order; a class without an entry gives
 * nullopt.
 */
#include "model/HelpTopics.h"

namespace varnek {

std::optional<HelpTopic> helpTopicFor(std::string_view window) {
    if (const std::size_t colons = window.rfind("::"); colons != std::string_view::npos)
        window.remove_prefix(colons + 2);
    for (const HelpTopic& t : kHelpTopics)
        if (t.window == window)
            return t;
    return std::nullopt;
}

} // namespace varnek
