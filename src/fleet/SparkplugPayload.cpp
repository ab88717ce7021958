/*
 * Translates between Payload and its protobuf form. When encoding, setValue() chooses the wire
 * field by the metric's declared type and converts the held value to fit, with the help of
 * number() and text(). When decoding, valueOf() goes by the field that is present and needs the
 * type only to restore the sign of short integers. Optional stamps and sequence numbers are copied
 * only when present, so a missing one stays distinct from 0.
 */
#include "fleet/SparkplugPayload.h"

#include "fleet/sparkplug_b.pb.h"
#include "model/ByteCodec.h"

#include <cstdio>

namespace varnek {

namespace {

using WireMetric = sparkplug::Payload_Metric;

bool isWholeNumber(MetricType t) {
    switch (t) {
    case MetricType::Int8:
    case MetricType::Int16:
    case MetricType::Int32:
    case MetricType::Int64:
    case MetricType::UInt8:
    case MetricType::UInt16:
    case MetricType::UInt32:
    case MetricType::UInt64:
    case MetricType::DateTime:
        return true;
    default:
        return false;
    }
}

/// Types of up to 32 bits travel in the 32-bit field (negative numbers as their two's complement).
bool usesLongField(MetricType t) {
    return t == MetricType::Int64 || t == MetricType::UInt64 || t == MetricType::DateTime;
}

bool isSigned32(MetricType t) {
    return t == MetricType::Int8 || t == MetricType::Int16 || t == MetricType::Int32;
}

void setValue(WireMetric& w, const Metric& m) {
    // A null metric carries the flag and no value field; its name and data type are still written
    // by encodePayload().
    if (m.isNull()) {
        w.set_is_null(true);
        return;
    }
    if (isWholeNumber(m.type)) {
        // An int64_t is taken directly because a detour through double would lose digits above
        // 2^53. Other values are converted: 3.7 becomes 3, true becomes 1 and a text becomes 0.
        const int64_t v = std::holds_alternative<int64_t>(m.value)
                              ? std::get<int64_t>(m.value)
                              : static_cast<int64_t>(m.number().value_or(0));
        if (usesLongField(m.type))
            w.set_long_value(static_cast<uint64_t>(v));
        else
            w.set_int_value(static_cast<uint32_t>(v));
        return;
    }
    switch (m.type) {
    case MetricType::Float:
        // Narrowed to 32 bits, so 0.1 reads back as about 0.1000000015.
        w.set_float_value(static_cast<float>(m.number().value_or(0.0)));
        break;
    case MetricType::Double:
        w.set_double_value(m.number().value_or(0.0));
        break;
    case MetricType::Boolean:
        w.set_boolean_value(m.number().value_or(0.0) != 0.0);
        break;
    // Takes String and Text, and also type numbers that the enum does not name.
    default:
        w.set_string_value(m.text());
        break;
    }
}

MetricValue valueOf(const WireMetric& w, MetricType type) {
    // The null flag wins even if a value field is present as well.
    if (w.is_null())
        return {};
    switch (w.value_case()) {
    case WireMetric::kIntValue:
        // The field is unsigned: an Int16 of -5 arrives as 4294967291 and the cast to 32 signed
        // bits brings -5 back. For a UInt32 the same bits stay 4294967291.
        if (isSigned32(type))
            return static_cast<int64_t>(static_cast<int32_t>(w.int_value()));
        return static_cast<int64_t>(w.int_value());
    case WireMetric::kLongValue:
        return static_cast<int64_t>(w.long_value());
    case WireMetric::kFloatValue:
        return static_cast<double>(w.float_value());
    case WireMetric::kDoubleValue:
        return w.double_value();
    case WireMetric::kBooleanValue:
        return w.boolean_value();
    case WireMetric::kStringValue:
        return w.string_value();
    case WireMetric::kBytesValue:
        return w.bytes_value();
    // A metric with no value field, or one of a kind not listed above, reads as null.
    default:
        return {};
    }
}

constexpr const char* kUnitsProperty = "engUnit";

} // namespace

std::optional<double> Metric::number() const {
    if (const auto* i = std::get_if<int64_t>(&value))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&value))
        return *d;
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? 1.0 : 0.0;
    return std::nullopt;
}

std::string Metric::text() const {
    if (const auto* s = std::get_if<std::string>(&value))
        return *s;
    if (const auto* i = std::get_if<int64_t>(&value))
        return std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&value))
        return *b ? "true" : "false";
    if (const auto* d = std::get_if<double>(&value)) {
        char buffer[32];
        // Six significant digits: 0.1234567 gives "0.123457" and 1234567.0 gives "1.23457e+06".
        std::snprintf(buffer, sizeof buffer, "%.6g", *d);
        return buffer;
    }
    return {};
}

const Metric* Payload::find(std::string_view name) const {
    for (const Metric& m : metrics)
        if (m.name == name)
            return &m;
    return nullptr;
}

std::string encodePayload(const Payload& payload) {
    sparkplug::Payload wire;
    if (payload.timestamp)
        wire.set_timestamp(*payload.timestamp);
    if (payload.seq)
        wire.set_seq(*payload.seq);
    for (const Metric& m : payload.metrics) {
        WireMetric* w = wire.add_metrics();
        w->set_name(m.name);
        w->set_datatype(static_cast<uint32_t>(m.type));
        if (m.timestamp)
            w->set_timestamp(*m.timestamp);
        if (m.historical)
            w->set_is_historical(true);
        if (!m.units.empty()) {
            auto* properties = w->mutable_properties();
            // Keys and values are parallel lists, so both must grow together: the key at k belongs
            // to the value at k.
            properties->add_keys(kUnitsProperty);
            auto* units = properties->add_values();
            units->set_type(static_cast<uint32_t>(MetricType::String));
            units->set_string_value(m.units);
        }
        setValue(*w, m);
    }
    return wire.SerializeAsString();
}

Payload decodePayload(std::string_view bytes) {
    sparkplug::Payload wire;
    if (!wire.ParseFromArray(bytes.data(), static_cast<int>(bytes.size())))
        throw DecodeError("not a station payload (" + std::to_string(bytes.size()) + " bytes)");
    Payload payload;
    if (wire.has_timestamp())
        payload.timestamp = wire.timestamp();
    if (wire.has_seq())
        payload.seq = wire.seq();
    payload.metrics.reserve(static_cast<std::size_t>(wire.metrics_size()));
    for (const WireMetric& w : wire.metrics()) {
        Metric m;
        m.name = w.name();
        // Kept as received, even when the enum has no such number; valueOf() still finds the value
        // by its field.
        m.type = static_cast<MetricType>(w.datatype());
        m.value = valueOf(w, m.type);
        if (w.has_timestamp())
            m.timestamp = w.timestamp();
        m.historical = w.is_historical();
        const auto& properties = w.properties();
        // The sender may give lists of unequal length, so both sizes bound the index. If the units
        // key is repeated, the last one wins.
        for (int k = 0; k < properties.keys_size() && k < properties.values_size(); ++k)
            if (properties.keys(k) == kUnitsProperty)
                m.units = properties.values(k).string_value();
        payload.metrics.push_back(std::move(m));
    }
    return payload;
}

} // namespace varnek
