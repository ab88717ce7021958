/*
 * Holds the table of messages and the lookups over it. Encoders find a row by number, the frame
 * assembler by the code at the front of its buffer, and the assembler cuts frames by the size
 * given there. Lookups return a copy of the row, or nothing when there is none.
 */
#include "network/NetFrame.h"

#include <algorithm>
#include <array>

namespace varnek {

namespace {

using enum MessageDirection;

// Columns are number, code, direction, record size, declared length and frame bytes. A record
// row's frameBytes is its recordSize plus the closing 0, as 120 and 121 for "$CA". A wrong size
// makes the assembler cut in the wrong place, and a frame larger than "$TB" needs a new
// kLargestFrame.
constexpr std::array<MessageSpec, 17> kTable = {{
    {kMsgConnectReply, "$NC", ServerToClient, 0, 0, 6},
    {kMsgAck, "$OK", Both, 0, 0, 4},
    {kMsgAcqConfig, "$CA", Both, 120, 113, 121},
    {kMsgChannel, "$CI", Both, 172, 159, 173},
    {kMsgLimitSet, "$CL", Both, 424, 421, 425},
    {kMsgProjectStatus, "$TP", ServerToClient, 188, 183, 189},
    {kMsgGaugeSets, "$TB", ServerToClient, 3848, 3847, 3849},
    {kMsgHistoryIndex, "$TR", ServerToClient, 148, 145, 149},
    {kMsgTimeSegment, "$TD", ServerToClient, 2064, 2063, 2065},
    {kMsgSwitchStatus, "$TS", Both, 36, 35, 37},
    {kMsgClientRequest, "$CN", ClientToServer, 48, 44, 49},
    {kMsgDioConfig, "$CR", Both, 96, 93, 97},
    {kMsgStartContinuous, "$SA", ClientToServer, 0, 0, 4},
    {kMsgExportPath, "$PS", ClientToServer, 264, 262, 265},
    {kMsgSnapshot, "$SS", ClientToServer, 0, 0, 4},
    {kMsgEraseHistory, "$KF", ClientToServer, 0, 0, 4},
    {kMsgClose, "$ZZ", Both, 0, 0, 4},
}};

} // namespace

std::optional<MessageSpec> messageByNumber(int number) {
    const auto it = std::find_if(kTable.begin(), kTable.end(),
                                 [number](const MessageSpec& m) { return m.number == number; });
    if (it == kTable.end())
        return std::nullopt;
    return *it;
}

// Bytes after the third are ignored, so the span may hold a partial frame or several.
std::optional<MessageSpec> messageByCode(std::span<const uint8_t> frame) {
    if (frame.size() < 3)
        return std::nullopt;
    const auto it = std::find_if(kTable.begin(), kTable.end(), [frame](const MessageSpec& m) {
        return static_cast<uint8_t>(m.code[0]) == frame[0] && static_cast<uint8_t>(m.code[1]) == frame[1] &&
               static_cast<uint8_t>(m.code[2]) == frame[2];
    });
    if (it == kTable.end())
        return std::nullopt;
    return *it;
}

// The span points at a constant table, so it stays valid for the whole run.
std::span<const MessageSpec> messageTable() {
    return kTable;
}

std::string_view receivedLogText(const MessageSpec& spec) {
    // Said in words: the operator watching the status reads what arrived, not its frame code.
    switch (spec.number) {
    case kMsgAcqConfig:
        return "Received the acquisition settings";
    case kMsgChannel:
        return "Received the channel settings";
    case kMsgLimitSet:
        return "Received alarm limits";
    case kMsgDioConfig:
        return "Received the relay settings";
    case kMsgProjectStatus:
        return "Received the project status";
    case kMsgGaugeSets:
        return "Received gauge values";
    case kMsgHistoryIndex:
        return "Received a block's time and speed";
    case kMsgTimeSegment:
        return "Received a waveform";
    case kMsgSwitchStatus:
        return "Received the switch states";
    case kMsgExportPath:
        return "Received a request to save the project";
    case kMsgClientRequest:
        return "Received the client's channel request";
    // Messages without a record, such as "$OK" or "$ZZ", give an empty text.
    default:
        return {};
    }
}

} // namespace varnek
