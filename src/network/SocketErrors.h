#pragma once
// The texts shown for socket errors. Errors are numbered as the stations have always numbered them;
// Qt's socket errors are mapped onto those numbers, and anything without a number shows
// "Unknown Errors.".

#include <QAbstractSocket>
#include <string>

namespace varnek {

/// Number used for an error that has no entry in the table.
inline constexpr int kUnknownSocketError = 0;

/// The text of error `number`, or "Unknown Errors.".
std::string socketErrorText(int number);

/// The number of a Qt socket error, or kUnknownSocketError.
int socketErrorNumber(QAbstractSocket::SocketError error);

/// socketErrorText(socketErrorNumber(error)).
std::string socketErrorText(QAbstractSocket::SocketError error);

} // namespace varnek
