#pragma once
// The frames stations exchange: every frame starts with a three-character MessageCode ("$CA" ...).
// Short frames are the code and a byte 0; record frames carry a message record (an 8-byte header of
// code, zero byte and DeclaredLength, then the fields) followed by a byte 0.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace varnek {

/// Message numbers as passed to BuildMessage.
enum MessageNumber : int {
    kMsgConnectReply = -1,    // "$NC" + "OK"
    kMsgAck = 0,              // "$OK"
    kMsgAcqConfig = 1,        // "$CA"
    kMsgChannel = 2,          // "$CI"
    kMsgLimitSet = 3,         // "$CL"
    kMsgProjectStatus = 4,    // "$TP"
    kMsgGaugeSets = 5,        // "$TB"
    kMsgHistoryIndex = 6,     // "$TR"
    kMsgTimeSegment = 7,      // "$TD"
    kMsgSwitchStatus = 8,     // "$TS"
    kMsgClientRequest = 9,    // "$CN"
    kMsgDioConfig = 10,       // "$CR"
    kMsgStartContinuous = 95, // "$SA"
    kMsgExportPath = 96,      // "$PS"
    kMsgSnapshot = 97,        // "$SS"
    kMsgEraseHistory = 98,    // "$KF"
    kMsgClose = 99,           // "$ZZ"
};

/// Who sends a message.
enum class MessageDirection { Both, ServerToClient, ClientToServer };

/// One row of the message table.
struct MessageSpec {
    int number;
    std::string_view code; // three characters, the first '$'
    MessageDirection direction;
    std::size_t recordSize; // 0 for short frames
    int32_t declaredLength; // 0 for short frames
    std::size_t frameBytes; // bytes written to the socket
};

/// Size of the record header: code, byte 0, DeclaredLength.
inline constexpr std::size_t kRecordHeaderSize = 8;
/// Samples carried by one "$TD" frame.
inline constexpr int kSegmentSamples = 512;
/// The largest frame of the table ("$TB").
inline constexpr std::size_t kLargestFrame = 3849;
/// Frames of this many bytes or more are acknowledged with "$OK".
inline constexpr std::size_t kAcknowledgedFrameBytes = 6;

/// The row of message `number`, or nothing for a number outside the table.
std::optional<MessageSpec> messageByNumber(int number);
/// The row whose code is the first three bytes of `frame`, or nothing.
std::optional<MessageSpec> messageByCode(std::span<const uint8_t> frame);
/// Every row of the table, in message-number order.
std::span<const MessageSpec> messageTable();

/// Log text of an applied record message, in words: "Received the acquisition settings" for "$CA" ...
std::string_view receivedLogText(const MessageSpec& spec);

} // namespace varnek
