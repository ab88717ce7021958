#include "model/ChannelConfig.h"

#include <cctype>

namespace varnek {

namespace {

template <typename T, typename F> void each(const ChannelArray<T>& a, F put) {
    for (const T& v : a)
        put(v);
}
template <typename T, typename F> void fill(ChannelArray<T>& a, F get) {
    for (T& v : a)
        v = get();
}

} // namespace

std::size_t ChannelConfig::storedSize() const {
    std::size_t n = kFixedStoredSize;
    for (int c = 0; c < kChannelSlots; ++c)
        n += ChannelType[c].size() + ChannelName[c].size() + Units[c].size();
    return n;
}

char ChannelConfig::type(int c) const {
    if (c < 0 || c >= kChannelSlots || ChannelType[c].empty())
        return 'U';
    return static_cast<char>(std::toupper(static_cast<unsigned char>(ChannelType[c][0])));
}

void encode(ByteWriter& w, const ChannelConfig& c) {
    each(c.ChannelType, [&](const std::string& s) { w.varText(s); });
    each(c.ChannelName, [&](const std::string& s) { w.varText(s); });
    each(c.EuPerVolt, [&](double v) { w.f64(v); });
    each(c.OffsetEU, [&](float v) { w.f32(v); });
    each(c.PulsesPerRev, [&](float v) { w.f32(v); });
    each(c.LegacyPulses, [&](int16_t v) { w.i16(v); });
    each(c.RangeMin, [&](double v) { w.f64(v); });
    each(c.RangeMax, [&](double v) { w.f64(v); });
    each(c.Units, [&](const std::string& s) { w.varText(s); });
    each(c.GapRefVolts, [&](double v) { w.f64(v); });
    each(c.AmpRef1x, [&](double v) { w.f64(v); });
    each(c.PhaseRef1x, [&](double v) { w.f64(v); });
    each(c.Angle, [&](double v) { w.f64(v); });
    each(c.FullScaleVolts, [&](double v) { w.f64(v); });
    each(c.TrigDirection, [&](int16_t v) { w.i16(v); });
    each(c.TrigVolts, [&](double v) { w.f64(v); });
    each(c.ProbePair, [&](int16_t v) { w.i16(v); });
    each(c.BearingClearance, [&](double v) { w.f64(v); });
    each(c.RotationDir, [&](int16_t v) { w.i16(v); });
    each(c.Integration, [&](int16_t v) { w.i16(v); });
    each(c.OverallChangePct, [&](float v) { w.f32(v); });
    each(c.OverallChangeOn, [&](bool v) { w.flag(v); });
    for (int16_t v : c.Reserved16)
        w.i16(v);
    for (const auto& b : c.Reserved32)
        w.bytes(b);
    each(c.IntegrationChain, [&](int16_t v) { w.i16(v); });
}

ChannelConfig decodeChannelConfig(ByteReader& r) {
    ChannelConfig c;
    fill(c.ChannelType, [&] { return r.varText(); });
    fill(c.ChannelName, [&] { return r.varText(); });
    fill(c.EuPerVolt, [&] { return r.f64(); });
    fill(c.OffsetEU, [&] { return r.f32(); });
    fill(c.PulsesPerRev, [&] { return r.f32(); });
    fill(c.LegacyPulses, [&] { return r.i16(); });
    fill(c.RangeMin, [&] { return r.f64(); });
    fill(c.RangeMax, [&] { return r.f64(); });
    fill(c.Units, [&] { return r.varText(); });
    fill(c.GapRefVolts, [&] { return r.f64(); });
    fill(c.AmpRef1x, [&] { return r.f64(); });
    fill(c.PhaseRef1x, [&] { return r.f64(); });
    fill(c.Angle, [&] { return r.f64(); });
    fill(c.FullScaleVolts, [&] { return r.f64(); });
    fill(c.TrigDirection, [&] { return r.i16(); });
    fill(c.TrigVolts, [&] { return r.f64(); });
    fill(c.ProbePair, [&] { return r.i16(); });
    fill(c.BearingClearance, [&] { return r.f64(); });
    fill(c.RotationDir, [&] { return r.i16(); });
    fill(c.Integration, [&] { return r.i16(); });
    fill(c.OverallChangePct, [&] { return r.f32(); });
    fill(c.OverallChangeOn, [&] { return r.flag(); });
    for (int16_t& v : c.Reserved16)
        v = r.i16();
    for (auto& b : c.Reserved32)
        b = r.bytes<4>();
    fill(c.IntegrationChain, [&] { return r.i16(); });
    return c;
}

} // namespace varnek
