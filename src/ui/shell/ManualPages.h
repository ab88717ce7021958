#pragma once
// The user manual built into the program (Qt resources under ":/manual"): its pages in reading order
// and their index.

#include "model/ManualIndex.h"

#include <QString>
#include <QUrl>

namespace varnek {

class ManualPages {
public:
    /// Reads every page of the built-in manual; the contents page comes first, then the pages in the
    /// order it links them.
    ManualPages();

    const ManualIndex& index() const { return index_; }
    /// The address a text browser opens the page by (pictures resolve next to it).
    static QUrl pageUrl(const QString& page);
    /// The page of a manual address ("qrc:/manual/alarms.md" is "alarms.md"); empty for other addresses.
    static QString pageOf(const QUrl& url);

private:
    ManualIndex index_;
};

} // namespace varnek
