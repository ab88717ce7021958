#pragma once
// The payload of the plant broker's messages as plain values: a time stamp, a sequence number and a
// list of named metrics. Encoding and decoding go through the protobuf form of sparkplug_b.proto, which
// stays inside SparkplugPayload.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace varnek {

/// Data types of a metric, numbered as on the wire.
enum class MetricType : uint32_t {
    Int8 = 1,
    Int16 = 2,
    Int32 = 3,
    Int64 = 4,
    UInt8 = 5,
    UInt16 = 6,
    UInt32 = 7,
    UInt64 = 8,
    Float = 9,
    Double = 10,
    Boolean = 11,
    String = 12,
    DateTime = 13,
    Text = 14,
};

/// No value (a metric flagged null), a whole number, a floating-point number, a flag or a text.
using MetricValue = std::variant<std::monostate, int64_t, double, bool, std::string>;

struct Metric {
    Metric() = default;
    Metric(std::string name, MetricType type, MetricValue value)
        : name(std::move(name)), type(type), value(std::move(value)) {}

    std::string name;
    MetricType type = MetricType::Float;
    MetricValue value;
    std::optional<uint64_t> timestamp; // milliseconds since 1970-01-01 UTC
    bool historical = false;           // kept while the broker was out of reach, sent late
    std::string units;                 // the "engUnit" property; empty: none

    bool isNull() const { return std::holds_alternative<std::monostate>(value); }
    /// The value as a number (whole numbers and flags too), or nothing for texts and nulls.
    std::optional<double> number() const;
    /// The value as a text ("" for null), numbers written as they are.
    std::string text() const;

    friend bool operator==(const Metric&, const Metric&) = default;
};

struct Payload {
    std::optional<uint64_t> timestamp;
    std::optional<uint64_t> seq;
    std::vector<Metric> metrics;

    /// The first metric called `name`, or null.
    const Metric* find(std::string_view name) const;

    friend bool operator==(const Payload&, const Payload&) = default;
};

/// The wire form of `payload`.
std::string encodePayload(const Payload& payload);

/// The payload of a wire form. Throws DecodeError when the bytes are not a payload.
Payload decodePayload(std::string_view bytes);

} // namespace varnek
