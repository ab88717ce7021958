#pragma once
// varnek-cli overlap: the overlap file of a range of history records, made by the same processing as
// the main window's overlap command.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace varnek::cli {

/// `args` are the words after "overlap": BASE [--from S --to E] [--tach T] [--step RPM] OUT. Positions
/// count from the oldest record (1 = oldest); without them the whole history is taken. The speed step
/// defaults to the project's storage speed step, as in the window. Prints a summary line; an existing OUT
/// is not replaced. Returns the exit status (2 and nothing written for bad arguments, an empty history,
/// no consecutive pair or any failure).
int runOverlap(const std::vector<std::string>& args, std::ostream& out);

} // namespace varnek::cli
