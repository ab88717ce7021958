#pragma once

#include "model/RecordFields.h"

#include <cstdint>
#include <string>

namespace varnek {

/// The single record of the main project file (.vnk1). Its pointers are the only persistent state
/// of the history FIFO and the alarm log.
struct ProjectHeader {
    int32_t CurrentConfig = 0;
    int32_t FifoPointer = 0;
    std::string Password1;
    std::string Password2;
    std::string Password3;
    int32_t LegacyTrendMinutes = 0;
    int32_t AlarmCount = 0;
    int16_t Reserved = 0;
    std::string PictureFile; // text of 255
    int16_t SecurityLevel = 0;
    std::string SerialNumber; // text of 20
    int16_t ChannelCount = 0;

    static constexpr std::size_t kPictureFileLength = 255;
    static constexpr std::size_t kSerialNumberLength = 20;

    friend bool operator==(const ProjectHeader&, const ProjectHeader&) = default;
};

template <class H, class V>
requires FieldsOf<H, ProjectHeader>
void visitFields(H& h, V& v) {
    fields(v, h.CurrentConfig, h.FifoPointer);
    v.varText(h.Password1);
    v.varText(h.Password2);
    v.varText(h.Password3);
    fields(v, h.LegacyTrendMinutes, h.AlarmCount, h.Reserved);
    v.text(h.PictureFile, ProjectHeader::kPictureFileLength);
    v.field(h.SecurityLevel);
    v.text(h.SerialNumber, ProjectHeader::kSerialNumberLength);
    v.field(h.ChannelCount);
}

inline ProjectHeader decodeProjectHeader(ByteReader& r) {
    return decodePacked<ProjectHeader>(r);
}

} // namespace varnek
