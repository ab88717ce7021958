#pragma once
// Every stored record lists its fields once, in stored order, in a function template next to the record:
//
//     template <class R, class V> requires FieldsOf<R, Record> void visitFields(R& record, V& v);
//
// R is the record or the const record, V a visitor. The packed file codec (PackedWriter/PackedReader
// below) and the aligned message-frame codec of the network layer are such visitors, so a field order is
// written down in one place only. A visitor offers:
//
//     v.field(x)       a number or flag (int16_t, int32_t, uint32_t, float, double, bool, uint8_t) or a
//                      std::array of those, element by element
//     v.text(s, n)     a text of exactly n bytes, cut or padded with spaces
//     v.charMap(s, n)  a text of n bytes in which every position stands for something
//     v.varText(s)     an Int16 byte count, then the bytes (files only)
//
// fields(v, x, y ...) visits a run of numeric fields in order.

#include "model/ByteCodec.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>

namespace varnek {

/// R is `Record` or `const Record`: the same field list serves writing and reading.
template <class R, class Record>
concept FieldsOf = std::same_as<std::remove_const_t<R>, Record>;

namespace detail {
template <class T> struct IsStdArray : std::false_type {};
template <class T, std::size_t N> struct IsStdArray<std::array<T, N>> : std::true_type {};
template <class T> inline constexpr bool kUnsupportedField = false;
} // namespace detail

/// Writes one numeric field, or an array of them, with the primitive of `sink` for its type. A flag is
/// an int16 (-1 true, 0 false); a uint32_t is stored as the int32 of the same bits.
template <class Sink, class T> void writeField(Sink& sink, const T& x) {
    if constexpr (detail::IsStdArray<T>::value) {
        for (const auto& e : x)
            writeField(sink, e);
    } else if constexpr (std::same_as<T, bool>) {
        sink.flag(x);
    } else if constexpr (std::same_as<T, uint8_t>) {
        sink.byte(x);
    } else if constexpr (std::same_as<T, int16_t>) {
        sink.i16(x);
    } else if constexpr (std::same_as<T, int32_t>) {
        sink.i32(x);
    } else if constexpr (std::same_as<T, uint32_t>) {
        sink.i32(static_cast<int32_t>(x));
    } else if constexpr (std::same_as<T, float>) {
        sink.f32(x);
    } else if constexpr (std::same_as<T, double>) {
        sink.f64(x);
    } else {
        static_assert(detail::kUnsupportedField<T>, "no stored form for this field type");
    }
}

/// Reads what writeField wrote.
template <class Source, class T> void readField(Source& source, T& x) {
    if constexpr (detail::IsStdArray<T>::value) {
        for (auto& e : x)
            readField(source, e);
    } else if constexpr (std::same_as<T, bool>) {
        x = source.flag();
    } else if constexpr (std::same_as<T, uint8_t>) {
        x = source.byte();
    } else if constexpr (std::same_as<T, int16_t>) {
        x = source.i16();
    } else if constexpr (std::same_as<T, int32_t>) {
        x = source.i32();
    } else if constexpr (std::same_as<T, uint32_t>) {
        x = static_cast<uint32_t>(source.i32());
    } else if constexpr (std::same_as<T, float>) {
        x = source.f32();
    } else if constexpr (std::same_as<T, double>) {
        x = source.f64();
    } else {
        static_assert(detail::kUnsupportedField<T>, "no stored form for this field type");
    }
}

/// Visitor that writes a record packed: every field directly after the one before.
class PackedWriter {
public:
    explicit PackedWriter(ByteWriter& w) : w_(w) {}

    template <class T> void field(const T& x) { writeField(w_, x); }
    void text(const std::string& s, std::size_t n) { w_.fixedText(s, n); }
    void charMap(const std::string& s, std::size_t n) { w_.fixedText(s, n); }
    void varText(const std::string& s) { w_.varText(s); }

private:
    ByteWriter& w_;
};

/// Visitor that reads a packed record.
class PackedReader {
public:
    explicit PackedReader(ByteReader& r) : r_(r) {}

    template <class T> void field(T& x) { readField(r_, x); }
    void text(std::string& s, std::size_t n) { s = r_.fixedText(n); }
    void charMap(std::string& s, std::size_t n) { s = r_.fixedText(n); }
    void varText(std::string& s) { s = r_.varText(); }

private:
    ByteReader& r_;
};

/// Visits several fields in order: `fields(v, a.First, a.Second)` is `v.field(a.First); v.field(a.Second);`.
template <class V, class... T> void fields(V& v, T&... x) {
    (v.field(x), ...);
}

/// A record with a field list can be written packed.
template <class R>
concept PackedRecord = requires(const R& record, PackedWriter& v) {
    visitFields(record, v);
};

/// Writes `record` packed, field by field.
template <PackedRecord R> void encode(ByteWriter& w, const R& record) {
    PackedWriter v(w);
    visitFields(record, v);
}

/// Reads a packed `R`.
template <class R> R decodePacked(ByteReader& r) {
    R record;
    PackedReader v(r);
    visitFields(record, v);
    return record;
}

} // namespace varnek
