// The payload codec and the topics: what goes on the wire comes back as it was, a payload that is not
// one is refused, and only well-formed topics are taken.

#include "fleet/SparkplugPayload.h"

#include "fleet/SparkplugTopic.h"
#include "model/ByteCodec.h"

#include <gtest/gtest.h>
#include <limits>

namespace varnek {
namespace {

TEST(SparkplugPayloadTest, EveryKindOfMetricComesBackAsItWasSent) {
    Payload sent;
    sent.timestamp = 1'700'000'000'123u;
    sent.seq = 255;
    const struct {
        MetricType type;
        MetricValue value;
    } cases[] = {
        {MetricType::Int16, int64_t{-3}}, // negative numbers in the 32-bit field
        {MetricType::Int32, int64_t{std::numeric_limits<int32_t>::min()}},
        {MetricType::UInt32, int64_t{4'000'000'000}},
        {MetricType::UInt64, int64_t{1} << 40}, // the 64-bit field
        {MetricType::Float, 0.25},              // exactly representable as a float
        {MetricType::Double, 0.1},
        {MetricType::Boolean, true},
        {MetricType::Boolean, false},
        {MetricType::String, std::string("ch 1 Pump DE")},
        {MetricType::String, std::monostate{}}, // null
    };
    for (const auto& c : cases) {
        Metric m("m" + std::to_string(sent.metrics.size()), c.type, c.value);
        sent.metrics.push_back(m);
    }
    sent.metrics[4].units = "g";
    sent.metrics[4].timestamp = 1'700'000'000'000u;
    sent.metrics[5].historical = true;

    EXPECT_EQ(decodePayload(encodePayload(sent)), sent);
}

TEST(SparkplugPayloadTest, BytesThatAreNotAPayloadAreRefused) {
    for (const std::string& bytes : {std::string("\xff\xff\xff", 3), std::string("\x12\x05\x0a", 3)})
        EXPECT_THROW(decodePayload(bytes), DecodeError);
    EXPECT_TRUE(decodePayload("").metrics.empty()) << "an empty payload is a payload without metrics";
}

TEST(SparkplugTopicTest, TopicsAreReadOnlyWhenWellFormed) {
    const struct {
        const char* text;
        std::optional<Topic> topic;
    } cases[] = {
        {"spBv1.0/Plant/NBIRTH/pumpA", Topic{"Plant", MessageType::NBIRTH, "pumpA", ""}},
        {"spBv1.0/Plant/DDATA/pumpA/ch3", Topic{"Plant", MessageType::DDATA, "pumpA", "ch3"}},
        {"spBv1.0/Plant/NCMD/pumpA", Topic{"Plant", MessageType::NCMD, "pumpA", ""}},
        {"spBv1.0/Plant/DDATA/pumpA", std::nullopt},     // device message without a device
        {"spBv1.0/Plant/NDATA/pumpA/ch1", std::nullopt}, // node message with a device
        {"spBv1.0/Plant/HELLO/pumpA", std::nullopt},
        {"spAv1.0/Plant/NBIRTH/pumpA", std::nullopt},
        {"spBv1.0//NBIRTH/pumpA", std::nullopt},
        {"spBv1.0/STATE/host", std::nullopt},
        {"spBv1.0/Plant/DBIRTH/pumpA/ch1/extra", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseTopic(c.text), c.topic) << c.text;
        if (c.topic) {
            EXPECT_EQ(c.topic->text(), c.text);
        }
    }
}

} // namespace
} // namespace varnek
