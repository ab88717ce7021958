#pragma once
// The pictures of the DIO buttons: an output relay contact or an input contact, open or closed.

#include "monitor/RelayModule.h"

#include <QPixmap>

namespace varnek {

QPixmap contactPicture(RelayModule::Picture picture, const QColor& ink);

} // namespace varnek
