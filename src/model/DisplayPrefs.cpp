/*
 * Stores DisplayPrefs as a fixed run of fields; a change to one direction needs the same change in
 * the other and in kStoredSize.
 */
#include "model/DisplayPrefs.h"

namespace varnek {

void encode(ByteWriter& w, const DisplayPrefs& p) {
    w.i16(p.VersionMajor);
    w.i16(p.VersionMinor);
    w.i32(p.VersionRevision);
    w.i16(p.DisplayOption);
    for (int32_t c : p.TraceColor)
        w.i32(c);
    w.i32(p.TrendMinutes);
    // The name has a fixed width of 20, so the alarm colours start at byte 66 however short it is.
    w.fixedText(p.MachineName, DisplayPrefs::kMachineNameLength);
    for (int32_t c : p.AlarmColor)
        w.i32(c);
    w.i32(p.PreAlarmRecords);
    w.i32(p.PostAlarmRecords);
    // The casts here and in the decoder keep all 32 bits, so words holding a Single come back
    // unchanged.
    for (uint32_t s : p.PlotSettings)
        w.i32(static_cast<int32_t>(s));
}

DisplayPrefs decodeDisplayPrefs(ByteReader& r) {
    DisplayPrefs p;
    p.VersionMajor = r.i16();
    p.VersionMinor = r.i16();
    p.VersionRevision = r.i32();
    p.DisplayOption = r.i16();
    for (int32_t& c : p.TraceColor)
        c = r.i32();
    p.TrendMinutes = r.i32();
    p.MachineName = r.fixedText(DisplayPrefs::kMachineNameLength);
    for (int32_t& c : p.AlarmColor)
        c = r.i32();
    p.PreAlarmRecords = r.i32();
    p.PostAlarmRecords = r.i32();
    for (uint32_t& s : p.PlotSettings)
        s = static_cast<uint32_t>(r.i32());
    return p;
}

} // namespace varnek
