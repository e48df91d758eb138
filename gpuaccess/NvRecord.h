// A driver record: zeroed bytes with the version word first, read and written
// by byte offset. Accesses outside the record read as 0 and write nothing.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

class NvRecord {
public:
    explicit NvRecord(uint32_t size) : bytes_(size, 0) {}

    uint8_t* data() { return bytes_.data(); }
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
    void clear() { std::fill(bytes_.begin(), bytes_.end(), 0); }
    void setVersion(uint32_t version) { put32(0, version); }

    uint32_t u32(uint32_t off) const { return read<uint32_t>(off); }
    int32_t i32(uint32_t off) const { return read<int32_t>(off); }
    uint16_t u16(uint32_t off) const { return read<uint16_t>(off); }
    uint8_t u8(uint32_t off) const { return read<uint8_t>(off); }
    void put32(uint32_t off, uint32_t v) { write(off, v); }
    void putI32(uint32_t off, int32_t v) { write(off, v); }
    void put16(uint32_t off, uint16_t v) { write(off, v); }
    void put8(uint32_t off, uint8_t v) { write(off, v); }

private:
    template <class T>
    T read(uint32_t off) const {
        T v{};
        if (off <= bytes_.size() && sizeof(T) <= bytes_.size() - off) memcpy(&v, bytes_.data() + off, sizeof(T));
        return v;
    }
    template <class T>
    void write(uint32_t off, T v) {
        if (off <= bytes_.size() && sizeof(T) <= bytes_.size() - off) memcpy(bytes_.data() + off, &v, sizeof(T));
    }

    std::vector<uint8_t> bytes_;
};

// Record version word: (version << 16) | size in bytes.
constexpr uint32_t NvRecordVersion(uint32_t version, uint32_t size) { return (version << 16) | size; }
constexpr uint32_t NvRecordSize(uint32_t versionWord) { return versionWord & 0xFFFF; }
