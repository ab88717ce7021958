/*
 * Gives a display text for a socket error, from either a number or a Qt error value. The switch
 * first maps a Qt value to a number, then that number is looked up in one fixed table, so both
 * routes share the same wording. ConnectionRefusedError, for example, becomes 10061 and then
 * "Connection is forcefully rejected."
 */
#include "network/SocketErrors.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace varnek {

namespace {

// The size must match the list: with more than 35 entries it does not compile, and with fewer the
// rest would be {0, ""}, so number 0 would find an empty text. The search takes the first match,
// so a repeated number would hide its later text, while the order of different numbers does not
// matter.
constexpr std::array<std::pair<int, std::string_view>, 35> kTexts = {{
    {7, "Out of memory."},
    {380, "The property value is invalid."},
    {383, "The property is read only."},
    {394, "The property can't be read."},
    {1004, "The operation was canceled."},
    {10014, "The requested address is a broadcast address, but flag is not set."},
    {10035, "Socket is non-blocking and the specified operation will block."},
    {10036, "A blocking Winsock operation in progress."},
    {10037, "The operation is completed. No blocking operation in progress."},
    {10038, "The descriptor is not a socket."},
    {10040, "The datagram is too large to fit into the buffer and is truncated."},
    {10043, "The specified port is not supported."},
    {10048, "Port number already in use."},
    {10049, "Address not available from the local machine."},
    {10050, "Network subsystem failed."},
    {10051, "The network cannot be reached from this host at this time."},
    {10052, "Connection has timed out when SO_KEEPALIVE is set."},
    {10053, "Connection is aborted due to timeout or other failure."},
    {10054, "The connection is reset by remote side."},
    {10055, "No buffer space is available."},
    {10056, "Socket is already connected."},
    {10057, "Socket is not connected."},
    {10058, "Socket has been shut down."},
    {10061, "Connection is forcefully rejected."},
    {10093, "WinsockInit should be called first."},
    {11001, "Authoritative answer: Host not found."},
    {11002, "Non-Authoritative answer: Host not found."},
    {11003, "Non-recoverable errors."},
    {11004, "Valid name, no data record of requested type."},
    {40006, "Wrong protocol or connection state for the requested transaction or request."},
    {40014, "The argument passed to a function was not in the correct format or in the specified range."},
    {40018, "Unsupported variant type."},
    {40020, "Invalid operation at current state"},
    {40021, "Argument is out of range."},
    {40026, "Wrong protocol for the requested transaction or request."},
}};

constexpr std::string_view kUnknownText = "Unknown Errors.";

} // namespace

std::string socketErrorText(int number) {
    const auto it =
        std::find_if(kTexts.begin(), kTexts.end(), [number](const auto& e) { return e.first == number; });
    // Copied into a string, so the caller owns the text; a number not in the table, such as 10060,
    // gives kUnknownText.
    return std::string(it == kTexts.end() ? kUnknownText : it->second);
}

int socketErrorNumber(QAbstractSocket::SocketError error) {
    using E = QAbstractSocket::SocketError;
    // Each number written out here has an entry in the table above; a new case needs one too, or
    // its text falls back to kUnknownText.
    switch (error) {
    case E::ConnectionRefusedError:
        return 10061;
    case E::RemoteHostClosedError:
        return 10054;
    case E::HostNotFoundError:
        return 11001;
    case E::SocketResourceError:
        return 10055;
    case E::SocketTimeoutError:
        // The table's text for 10053 covers a timeout and other failures alike, so the number
        // alone does not tell them apart.
        return 10053;
    case E::DatagramTooLargeError:
        return 10040;
    case E::NetworkError:
        return 10051;
    case E::AddressInUseError:
        return 10048;
    case E::SocketAddressNotAvailableError:
        return 10049;
    case E::UnfinishedSocketOperationError:
        return 10036;
    case E::TemporaryError:
        return 10035;
    case E::OperationError:
        return 40020;
    // Takes the remaining Qt values, such as the proxy and TLS handshake errors.
    default:
        return kUnknownSocketError;
    }
}

std::string socketErrorText(QAbstractSocket::SocketError error) {
    return socketErrorText(socketErrorNumber(error));
}

} // namespace varnek
