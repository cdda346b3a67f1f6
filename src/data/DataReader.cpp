/*
 * Implements the checked little-endian reader and its writer. Each read goes through need(); on
 * failure it clears ok_ and moves pos_ to the end, so all later reads give zeros or empty values,
 * and callers can test ok() once after a run of reads. The writer appends to a byte buffer, and
 * each write is the inverse of the read of the same name.
 */
#include "data/DataReader.h"

#include <cstring>

namespace data {

// Once the reader is damaged, this fails for any n, even 0.
bool DataReader::need(size_t n) {
    if (!ok_ || n > remaining()) {
        ok_ = false;
        pos_ = size_;
        return false;
    }
    return true;
}

// An offset equal to the size is allowed and leaves nothing to read.
void DataReader::seek(size_t offset) {
    if (offset > size_) {
        ok_ = false;
        pos_ = size_;
        return;
    }
    pos_ = offset;
}

uint8_t DataReader::u8() {
    if (!need(1)) return 0;
    return data_[pos_++];
}

int16_t DataReader::i16() {
    if (!need(2)) return 0;
    // Low byte first: bytes 0x34 then 0x12 give 0x1234.
    uint16_t v = (uint16_t)(data_[pos_] | data_[pos_ + 1] << 8);
    pos_ += 2;
    return (int16_t)v;
}

int32_t DataReader::i32() {
    if (!need(4)) return 0;
    uint32_t v = (uint32_t)data_[pos_] | (uint32_t)data_[pos_ + 1] << 8 | (uint32_t)data_[pos_ + 2] << 16 |
                 (uint32_t)data_[pos_ + 3] << 24;
    pos_ += 4;
    return (int32_t)v;
}

bool DataReader::bytes(void* out, size_t n) {
    if (!need(n)) return false;
    if (n) std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
}

// The length counts the stored terminator, and the value ends at the first zero. A length of 3
// over "AB\0" gives "AB"; a length with no zero inside keeps every byte. The int64 parameter lets
// a negative int32 or int16 length reach the negative check.
std::string DataReader::stringOfLength(int64_t len) {
    if (len < 0) {
        ok_ = false;
        pos_ = size_;
        return {};
    }
    if (len == 0) return {};
    if (!need((size_t)len)) return {};
    const char* p = reinterpret_cast<const char*>(data_ + pos_);
    pos_ += (size_t)len;
    const void* zero = std::memchr(p, 0, (size_t)len);
    return std::string(p, zero ? (size_t)(static_cast<const char*>(zero) - p) : (size_t)len);
}

std::string DataReader::string() { return ok_ ? stringOfLength(i32()) : std::string(); }
std::string DataReader::shortString() { return ok_ ? stringOfLength(u8()) : std::string(); }
std::string DataReader::saveString() { return ok_ ? stringOfLength(i16()) : std::string(); }

// An elementSize of 0 skips the size check. Example: with 12 bytes left and elementSize 4, n = 4
// exceeds 12 / 4 = 3, so the reader is marked damaged.
int32_t DataReader::count(size_t elementSize) {
    int32_t n = i32();
    if (!ok_) return 0;
    if (n < 0 || (elementSize > 0 && (size_t)n > remaining() / elementSize)) {
        ok_ = false;
        pos_ = size_;
        return 0;
    }
    return n;
}

std::vector<uint8_t> DataReader::byteList() {
    int32_t n = count(1);
    std::vector<uint8_t> v((size_t)n);
    if (n) bytes(v.data(), (size_t)n);
    return v;
}

std::vector<int32_t> DataReader::int32List() {
    int32_t n = count(4);
    std::vector<int32_t> v((size_t)n);
    for (auto& x : v) x = i32();
    return v;
}

std::vector<int16_t> DataReader::int16List() {
    int32_t n = count(2);
    std::vector<int16_t> v((size_t)n);
    for (auto& x : v) x = i16();
    return v;
}

void DataWriter::i16(int16_t v) {
    const size_t at = buf_.size();
    buf_.resize(at + 2);
    buf_[at] = (uint8_t)v;
    buf_[at + 1] = (uint8_t)((uint16_t)v >> 8);
}

void DataWriter::i32(int32_t v) {
    const size_t at = buf_.size();
    buf_.resize(at + 4);
    patchI32(at, v);
}

// The four bytes at `at` must already exist; this lets a count written earlier be filled in later.
void DataWriter::patchI32(size_t at, int32_t v) {
    uint32_t u = (uint32_t)v;
    for (int i = 0; i < 4; ++i) buf_[at + i] = (uint8_t)(u >> (8 * i));
}

void DataWriter::bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    buf_.insert(buf_.end(), b, b + n);
}

// The stored length includes the terminator, so an empty string writes length 1 and one zero byte,
// which reads back as "".
void DataWriter::string(std::string_view s) {
    i32((int32_t)s.size() + 1);
    bytes(s.data(), s.size());
    u8(0);
}

// Cut to 254 bytes, so that length + 1 fits in one byte; saveString cuts to 32766 for the same
// reason with int16.
void DataWriter::shortString(std::string_view s) {
    size_t n = s.size() > 254 ? 254 : s.size();
    u8((uint8_t)(n + 1));
    bytes(s.data(), n);
    u8(0);
}

void DataWriter::saveString(std::string_view s) {
    size_t n = s.size() > 32766 ? 32766 : s.size();
    i16((int16_t)(n + 1));
    bytes(s.data(), n);
    u8(0);
}

void DataWriter::byteList(const std::vector<uint8_t>& v) {
    i32((int32_t)v.size());
    bytes(v.data(), v.size());
}

void DataWriter::int32List(const std::vector<int32_t>& v) {
    i32((int32_t)v.size());
    for (int32_t x : v) i32(x);
}

void DataWriter::int16List(const std::vector<int16_t>& v) {
    i32((int32_t)v.size());
    for (int16_t x : v) i16(x);
}

} // namespace data
