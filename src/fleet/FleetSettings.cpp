/*
 * Turns the station's text settings into checked broker settings. An empty host means no broker
 * and gives an empty result without a message, while an unusable address, port or id stops the
 * reading with one. The tuning numbers never stop it: they fall back to defaults and are clamped
 * to their ranges.
 */
#include "fleet/FleetSettings.h"

#include "fleet/SparkplugTopic.h"

#include <QString>
#include <algorithm>
#include <charconv>

namespace varnek {

namespace {

std::optional<uint16_t> portNumber(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits of a port: "1883x" stops before its end, "70000" is out of
    // range and an empty text does not parse.
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

bool isOn(const std::string& text) {
    const QString t = QString::fromStdString(text).trimmed().toLower();
    // Any other text, the empty one included, counts as off.
    return t == "1" || t == "true" || t == "yes" || t == "on";
}

double numberOr(const StationSettings& settings, const char* key, double fallback) {
    const auto text = settings.value(key);
    if (!text)
        return fallback;
    bool ok = false;
    const double v = QString::fromStdString(*text).trimmed().toDouble(&ok);
    return ok ? v : fallback;
}

} // namespace

std::optional<BrokerAddress> parseBrokerAddress(const std::string& text, uint16_t defaultPort) {
    // A text with neither bracket nor colon stays the host as a whole, with the default port.
    BrokerAddress address{text, defaultPort};
    std::string_view portText;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        // In "[::1]:8883" the bracket closes at index 4, so the host is "::1" and the port text
        // starts at index 6.
        address.host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':')
                return std::nullopt;
            portText = std::string_view(text).substr(close + 2);
        }
    } else if (const std::size_t colon = text.find(':'); colon != std::string::npos) {
        if (text.find(':', colon + 1) != std::string::npos)
            return std::nullopt; // a bare IPv6 address needs brackets
        address.host = text.substr(0, colon);
        portText = std::string_view(text).substr(colon + 1);
    }
    if (address.host.empty() || address.host.find_first_of(" \t/") != std::string::npos)
        return std::nullopt;
    // The check for a final colon catches "host:", whose empty port text would otherwise pass as
    // no port given; portNumber refuses it.
    if (!portText.empty() || (text.back() == ':')) {
        const auto port = portNumber(portText);
        if (!port)
            return std::nullopt;
        address.port = *port;
    }
    return address;
}

std::string topicSafeId(const std::string& id) {
    std::string safe = id;
    // "Pump 1/A" becomes "Pump_1_A".
    std::ranges::replace_if(
        safe, [](char c) { return c == '/' || c == '+' || c == '#' || c == ' ' || c == '\t'; }, '_');
    return safe.empty() ? std::string("station") : safe;
}

FleetSettingsRead readFleetSettings(const StationSettings& settings, const std::string& machineName) {
    const std::string host = QString::fromStdString(settings.value(kMqttHostKey, "")).trimmed().toStdString();
    if (host.empty())
        return {};
    FleetSettings s;
    // TLS is read before the address because it decides the default port.
    s.tls = isOn(settings.value(kMqttTlsKey, ""));
    const uint16_t defaultPort = s.tls ? kDefaultMqttTlsPort : kDefaultMqttPort;
    const auto address = parseBrokerAddress(host, defaultPort);
    if (!address)
        return {std::nullopt, "The broker address " + host + " (" + kMqttHostKey + ") is not usable."};
    s.broker = *address;
    // A port setting of its own wins over one in the address: "broker:1884" with the setting 1885
    // connects to 1885.
    if (const auto port = settings.value(kMqttPortKey)) {
        const auto number = portNumber(QString::fromStdString(*port).trimmed().toStdString());
        if (!number)
            return {std::nullopt, "The broker port " + *port + " (" + kMqttPortKey + ") is not usable."};
        s.broker.port = *number;
    }
    s.group = settings.value(kMqttGroupKey, kDefaultMqttGroup);
    if (!validTopicId(s.group))
        return {std::nullopt, "The group id " + s.group + " (" + kMqttGroupKey +
                                  ") must not be empty or hold \"/\", \"+\" or \"#\"."};
    s.node = settings.value(kMqttNodeKey, "");
    // Only the machine name is made to fit; a node id from the settings is used as written and
    // must pass the check below.
    if (s.node.empty())
        s.node = topicSafeId(machineName);
    if (!validTopicId(s.node))
        return {std::nullopt,
                "The node id " + s.node + " (" + kMqttNodeKey + ") must not hold \"/\", \"+\" or \"#\"."};
    s.caFile = settings.value(kMqttCaFileKey, "");
    s.user = settings.value(kMqttUserKey, "");
    s.password = settings.value(kMqttPasswordKey, "");
    s.deadbandPercent = std::clamp(numberOr(settings, kMqttDeadbandKey, kDefaultDeadbandPercent), 0.0, 100.0);
    // An interval of -5 becomes 0, and the upper end is one hour in milliseconds.
    s.minIntervalMs = std::clamp(settings.intValue(kMqttIntervalKey, kDefaultMinIntervalMs), 0, 3600000);
    s.storeAlarms = std::clamp(settings.intValue(kMqttStoreAlarmsKey, kDefaultStoreAlarms), 1, 100000);
    return {s, {}};
}

} // namespace varnek
