#pragma once
// Decoding of game data files: flat little-endian byte images.
//
// Every read is checked against the end of the image. A read past the end
// returns zeros / empty values and marks the reader as damaged; the format's
// reader then reports the file as damaged with its own message. Counts read from
// the file are checked against the bytes that remain before anything is allocated.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data {

class DataReader {
public:
    DataReader() = default;
    DataReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit DataReader(const std::vector<uint8_t>& v) : data_(v.data()), size_(v.size()) {}

    size_t pos() const { return pos_; }
    size_t size() const { return size_; }
    size_t remaining() const { return pos_ <= size_ ? size_ - pos_ : 0; }
    bool ok() const { return ok_; }
    bool damaged() const { return !ok_; }
    void markDamaged() { ok_ = false; }
    // Moves to an absolute offset; an offset past the end marks the reader damaged.
    void seek(size_t offset);

    uint8_t u8();
    int16_t i16();
    int32_t i32();
    // int32 length L, then L bytes; the value ends at the first 0 byte.
    std::string string();
    // As string, with a one-byte length.
    std::string shortString();
    // As string, with an int16 length (save files).
    std::string saveString();
    std::vector<uint8_t> byteList();
    std::vector<int32_t> int32List();
    std::vector<int16_t> int16List();
    // An int32 count of elements of `elementSize` bytes each; a negative count or
    // one larger than the bytes that remain marks the reader damaged and gives 0.
    int32_t count(size_t elementSize);
    // Raw bytes.
    bool bytes(void* out, size_t n);

private:
    bool need(size_t n);
    std::string stringOfLength(int64_t len);

    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;
    bool ok_ = true;
};

// The writing side of the same encodings (the authoring tools and save files).
class DataWriter {
public:
    void u8(uint8_t v) { buf_.push_back(v); }
    void i16(int16_t v);
    void i32(int32_t v);
    void string(std::string_view s);       // int32 length (text + 1), text, 0
    void shortString(std::string_view s);  // one-byte length
    void saveString(std::string_view s);   // int16 length
    void byteList(const std::vector<uint8_t>& v);
    void int32List(const std::vector<int32_t>& v);
    void int16List(const std::vector<int16_t>& v);
    void bytes(const void* p, size_t n);
    void patchI32(size_t at, int32_t v);
    size_t size() const { return buf_.size(); }
    std::vector<uint8_t>& buffer() { return buf_; }
    std::vector<uint8_t> take() { return std::move(buf_); }

private:
    std::vector<uint8_t> buf_;
};

} // namespace data

namespace data {
// Save images are read with the same checked reader; damaged() is the overrun
// flag that abandons the record being read.
using SaveCursor = DataReader;
} // namespace data
