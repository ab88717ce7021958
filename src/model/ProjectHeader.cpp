/*
 * Writes the project header record and reads it back in the same field order. The three passwords
 * carry their own lengths, so whatever follows Password1 has no fixed offset: it moves with the
 * length of the texts before it and is found only by decoding from the start.
 */
#include "model/ProjectHeader.h"

namespace varnek {

void encode(ByteWriter& w, const ProjectHeader& h) {
    w.i32(h.CurrentConfig);
    w.i32(h.FifoPointer);
    w.varText(h.Password1);
    w.varText(h.Password2);
    w.varText(h.Password3);
    w.i32(h.LegacyTrendMinutes);
    w.i32(h.AlarmCount);
    w.i16(h.Reserved);
    w.fixedText(h.PictureFile, ProjectHeader::kPictureFileLength);
    w.i16(h.SecurityLevel);
    w.fixedText(h.SerialNumber, ProjectHeader::kSerialNumberLength);
    w.i16(h.ChannelCount);
}

ProjectHeader decodeProjectHeader(ByteReader& r) {
    ProjectHeader h;
    h.CurrentConfig = r.i32();
    h.FifoPointer = r.i32();
    h.Password1 = r.varText();
    h.Password2 = r.varText();
    h.Password3 = r.varText();
    h.LegacyTrendMinutes = r.i32();
    h.AlarmCount = r.i32();
    h.Reserved = r.i16();
    h.PictureFile = r.fixedText(ProjectHeader::kPictureFileLength);
    h.SecurityLevel = r.i16();
    h.SerialNumber = r.fixedText(ProjectHeader::kSerialNumberLength);
    h.ChannelCount = r.i16();
    return h;
}

} // namespace varnek
