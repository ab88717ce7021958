#pragma once
// varnek-cli devices: the capture devices the sound system knows, so that a user finds the name to put
// in settings.ini [frontend] device.

#include <iosfwd>

namespace varnek::cli {

/// Lists every capture device (name, description; channels, rates and formats where it opens) and the
/// device the station is set to use.
int runDevices(std::ostream& out);

} // namespace varnek::cli
