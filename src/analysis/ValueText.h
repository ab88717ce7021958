#pragma once
// FormatValue for Single values, written straight into a buffer. The gauge export formats eighty
// values per record; this keeps it as fast as the disk can deliver the records.

#include <string>

namespace varnek {

/// Appends FormatValue(v) to `out`; the text is the same, character for character.
void appendFormatValue(std::string& out, float v);

} // namespace varnek
