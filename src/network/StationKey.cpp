/*
 * Builds the TLS setup for a station key: one suite filter feeds both the support check and the
 * configuration, so a supported system has at least one suite to offer.
 */
#include "network/StationKey.h"

#include <QCryptographicHash>
#include <QList>
#include <QSslCipher>
#include <QSslSocket>

namespace varnek {

namespace {

QList<QSslCipher> pskCiphers() {
    QList<QSslCipher> out;
    if (!QSslSocket::supportsSsl())
        return out;
    for (const QSslCipher& c : QSslConfiguration::supportedCiphers()) {
        const QString name = c.name();
        // The prefixes keep only suites with ephemeral exchange; names starting with "PSK-" or
        // "RSA-PSK-" match neither and are dropped.
        if (name.startsWith(QLatin1String("ECDHE-PSK-")) || name.startsWith(QLatin1String("DHE-PSK-")))
            out << c;
    }
    return out;
}

} // namespace

bool stationKeySupported() {
    return !pskCiphers().isEmpty();
}

QSslConfiguration stationKeyConfiguration() {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setProtocol(QSsl::TlsV1_2);
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    c.setCiphers(pskCiphers());
    return c;
}

QByteArray preSharedKey(const std::string& stationKey) {
    return QCryptographicHash::hash(QByteArray::fromStdString(stationKey), QCryptographicHash::Sha256);
}

} // namespace varnek
