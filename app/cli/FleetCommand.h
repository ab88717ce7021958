#pragma once
// varnek-cli fleet: a terminal view of every station of a group on the plant broker.

#include <iosfwd>
#include <string>
#include <vector>

namespace varnek::cli {

/// `args`: --broker HOST[:PORT] [--group G] [--once]. With --once it listens a few seconds (asking the
/// stations for their births), prints the table once and returns; else it prints the table every few
/// seconds until interrupted. Login and TLS come from the station settings ("mqtt/user",
/// "mqtt/password", "mqtt/tls", "mqtt/caFile").
int runFleet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace varnek::cli
