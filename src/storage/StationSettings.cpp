/*
 * Reads and writes single keys of one INI file through a QSettings object that value(), setValue()
 * and remove() open afresh on each call. The path in file_ is the state kept between calls, so no
 * value is cached here. The two getters with a fallback both go through the optional value().
 */
#include "storage/StationSettings.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace varnek {

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

StationSettings::StationSettings(std::filesystem::path file) : file_(std::move(file)) {}

StationSettings StationSettings::inFolder(const std::filesystem::path& stationFolder) {
    return StationSettings(stationFolder / "settings.ini");
}

std::optional<std::string> StationSettings::value(const std::string& key) const {
    const QSettings s(qs(file_.string()), QSettings::IniFormat);
    const QVariant v = s.value(qs(key));
    if (!v.isValid())
        return std::nullopt;
    // An unquoted value with commas ("1,2,3") reads as a list: it is meant as the text it is.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(',').toStdString();
    return v.toString().toStdString();
}

std::string StationSettings::value(const std::string& key, const std::string& fallback) const {
    return value(key).value_or(fallback);
}

int StationSettings::intValue(const std::string& key, int fallback) const {
    const auto text = value(key);
    if (!text)
        return fallback;
    bool ok = false;
    // The whole trimmed text must be a number: " 42 " gives 42, while "42ms" or a number too large
    // for int gives the fallback.
    const int v = QString::fromStdString(*text).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

void StationSettings::setValue(const std::string& key, const std::string& value) {
    QSettings s(qs(file_.string()), QSettings::IniFormat);
    s.setValue(qs(key), qs(value));
    // QSettings writes lazily; sync() forces the write now, so that a failure shows in status()
    // here and not unseen in the destructor.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw std::runtime_error("Cannot write the station settings " + file_.string());
}

void StationSettings::remove(const std::string& key) {
    QSettings s(qs(file_.string()), QSettings::IniFormat);
    // Keys below this one go with it: removing "net" also removes "net/port".
    s.remove(qs(key));
    s.sync();
    if (s.status() != QSettings::NoError)
        throw std::runtime_error("Cannot write the station settings " + file_.string());
}

} // namespace varnek
