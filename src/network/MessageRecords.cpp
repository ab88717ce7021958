/*
 * Converts records to frames and back through one field list per record type. An encoder looks up
 * its message's row and walks visitFields with a writer; a decoder walks the same list with a
 * reader over a blank record. A field added or moved in a list therefore changes both directions,
 * and the stations at both ends must agree on it.
 */
#include "network/MessageRecords.h"

#include "network/RecordLayout.h"

#include <stdexcept>

namespace varnek {

namespace {

// The encoders pass constants that are rows of the table, so a miss is a programming error and
// throws instead of returning an empty result.
MessageSpec spec(int number) {
    const auto s = messageByNumber(number);
    if (!s)
        throw std::logic_error("no message " + std::to_string(number));
    return *s;
}

/// The frame of message `number` carrying `record`, laid out by the record's field list.
template <class R> std::vector<uint8_t> recordFrame(int number, const R& record) {
    FrameWriter w(spec(number));
    FrameFieldWriter v(w);
    visitFields(record, v);
    return w.finish();
}

template <class R> R frameRecord(std::span<const uint8_t> frame) {
    FrameReader r(frame);
    FrameFieldReader v(r);
    // Not const, so that the visitor can assign the fields; whatever it leaves alone keeps its
    // default.
    R record{};
    visitFields(record, v);
    return record;
}

} // namespace

// For rows whose recordSize is 0: the result is 4 bytes, or 6 for "$NC", matching their
// frameBytes. A record message's row would yield only its code and a 0.
std::vector<uint8_t> encodeShortFrame(const MessageSpec& s) {
    std::vector<uint8_t> f(s.code.begin(), s.code.end());
    if (s.number == kMsgConnectReply) {
        f.push_back('O');
        f.push_back('K');
    }
    f.push_back(0);
    return f;
}

std::vector<uint8_t> encodeFrame(const AcqConfig& a) {
    return recordFrame(kMsgAcqConfig, a);
}
std::vector<uint8_t> encodeFrame(const ChannelRecord& r) {
    return recordFrame(kMsgChannel, r);
}
// The 8-byte header, two int16 and arrays of 40, 40, 20, 20, 20 and 160 bytes end at 312, where
// the band names begin.
std::vector<uint8_t> encodeFrame(const LimitSetRecord& r) {
    return recordFrame(kMsgLimitSet, r);
}
std::vector<uint8_t> encodeFrame(const ProjectStatusRecord& r) {
    return recordFrame(kMsgProjectStatus, r);
}
std::vector<uint8_t> encodeFrame(const GaugeSetTriple& sets) {
    return recordFrame(kMsgGaugeSets, sets);
}
std::vector<uint8_t> encodeFrame(const HistoryIndex& h) {
    return recordFrame(kMsgHistoryIndex, h);
}
// 8 header bytes, 4 for channel and segment, 512 x 4 for the samples and 4 reserved make the
// record size of 2064.
std::vector<uint8_t> encodeFrame(const TimeSegmentRecord& r) {
    return recordFrame(kMsgTimeSegment, r);
}
std::vector<uint8_t> encodeFrame(const SwitchStatusRecord& r) {
    return recordFrame(kMsgSwitchStatus, r);
}
std::vector<uint8_t> encodeFrame(const ClientRequestRecord& r) {
    return recordFrame(kMsgClientRequest, r);
}
std::vector<uint8_t> encodeFrame(const DioConfig& d) {
    return recordFrame(kMsgDioConfig, d);
}
std::vector<uint8_t> encodeFrame(const ExportPathRecord& r) {
    return recordFrame(kMsgExportPath, r);
}

AcqConfig decodeAcqConfigFrame(std::span<const uint8_t> frame) {
    return frameRecord<AcqConfig>(frame);
}
ChannelRecord decodeChannelFrame(std::span<const uint8_t> frame) {
    return frameRecord<ChannelRecord>(frame);
}
LimitSetRecord decodeLimitSetFrame(std::span<const uint8_t> frame) {
    return frameRecord<LimitSetRecord>(frame);
}
ProjectStatusRecord decodeProjectStatusFrame(std::span<const uint8_t> frame) {
    return frameRecord<ProjectStatusRecord>(frame);
}
// The three sets lie one after another, tach reference 1 first.
GaugeSetTriple decodeGaugeSetsFrame(std::span<const uint8_t> frame) {
    return frameRecord<GaugeSetTriple>(frame);
}
HistoryIndex decodeHistoryIndexFrame(std::span<const uint8_t> frame) {
    return frameRecord<HistoryIndex>(frame);
}
TimeSegmentRecord decodeTimeSegmentFrame(std::span<const uint8_t> frame) {
    return frameRecord<TimeSegmentRecord>(frame);
}
SwitchStatusRecord decodeSwitchStatusFrame(std::span<const uint8_t> frame) {
    return frameRecord<SwitchStatusRecord>(frame);
}
ClientRequestRecord decodeClientRequestFrame(std::span<const uint8_t> frame) {
    return frameRecord<ClientRequestRecord>(frame);
}
DioConfig decodeDioConfigFrame(std::span<const uint8_t> frame) {
    return frameRecord<DioConfig>(frame);
}
ExportPathRecord decodeExportPathFrame(std::span<const uint8_t> frame) {
    return frameRecord<ExportPathRecord>(frame);
}

} // namespace varnek
