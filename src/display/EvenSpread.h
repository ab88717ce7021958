#pragma once
// A few of many points, spread evenly: which rows or points get a label when labelling them all would
// bury the plot.

#include <cstddef>
#include <vector>

namespace varnek {

/// At most `most` indices of 0 .. count - 1, spread evenly; with two or more the first and the last.
std::vector<std::size_t> spreadEvenly(std::size_t count, std::size_t most);

} // namespace varnek
