#pragma once
// The edit copy behind the channel grid of the configuration dialog: cell texts, cell entries with
// their checks, and the Edit menu's Copy Channel, Paste Channel, Fill Down and Fill Up.

#include "config/ChannelColumns.h"
#include "config/FieldResult.h"
#include "model/ChannelConfig.h"

#include <string>
#include <string_view>

namespace varnek {

class ChannelGrid {
public:
    /// Rows 1..8 start as a copy of the live channels; sensitivities stay EU per volt inside and are
    /// shown and entered as mV/EU.
    explicit ChannelGrid(const ChannelConfig& live);

    /// The edited channels, ready to replace the live ones on Save (ProbePairCount is the caller's).
    const ChannelConfig& channels() const { return chan_; }

    /// The text a cell shows: list texts for list cells, FormatValue for engineering values, whole
    /// numbers for "No." and "Paired To".
    std::string cellText(int row, ChannelColumn column) const;

    /// An entry in a cell. List cells take one of their list texts (Type also a code letter); a text
    /// that is not in the list is a programming error (std::invalid_argument). A Type change applies
    /// the type's defaults, "Paired To" pairs both rows, "Brg Clear" reaches the partner. A rejected
    /// entry changes nothing and carries the message to show. "No." is read only: entries are ignored.
    EditResult setCell(int row, ChannelColumn column, std::string_view text);

    /// The overall-change grid of the storage tab: "% of FS" takes any number, "Enabled" is
    /// "False" or "True".
    std::string overallChangeText(int row) const;
    EditResult setOverallChangePct(int row, std::string_view text);
    void setOverallChangeOn(int row, bool on);

    /// "Set Defaults" on the channel tab: the defaults of the row's own type.
    void setRowDefaults(int row);

    /// "Copy Channel": remembers the row (its values are read when pasting).
    void copyRow(int row);
    bool canPaste() const { return copySource_ != 0; }
    int copySource() const { return copySource_; }
    /// "Paste Channel": Type, Name, Units, Min, Max, mV/EU, FSV, Integration, Integration Units, Angle,
    /// Gap Volt, 1xA Ref, 1xP Ref, Rotation, Trig/Rev, Trig Dir and Trig Volt of the copied row; not
    /// Offset, Paired To, Brg Clear or the overall-change settings. Refused with the tach message when
    /// it would make a fourth tach; nothing happens before a copy.
    EditResult pasteRow(int row);

    /// "Fill Down" / "Fill Up": the cell's value into the same column of every row below / above. Each
    /// target row goes through the column's check (with its own FSV, Min and Max); the first rejection
    /// refuses the whole fill and nothing changes. Type fills apply the type defaults to the rows that
    /// change type; "Paired To" and "No." are not filled; a filled "Brg Clear" reaches each partner.
    EditResult fillDown(int row, ChannelColumn column);
    EditResult fillUp(int row, ChannelColumn column);

private:
    EditResult fill(int row, ChannelColumn column, int firstTarget, int lastTarget);
    EditResult setType(int row, char type);

    ChannelConfig chan_;
    int copySource_ = 0;
};

} // namespace varnek
