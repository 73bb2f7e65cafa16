/*
 * Appends values to a growing byte vector and takes them back out of a span at a moving position.
 * Wider values are built from the integer methods, which alone settle the byte order. Each read
 * passes through Need, so after a failure the rest yields zeros and composite reads can run to
 * their end unchecked. Reads must follow the order of the writes, since no types are stored.
 */
#include "platform/net/net_buffer.h"

#include <bit>
#include <cstring>

namespace sf {

void NetWriter::UInt16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v & 0xff));
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void NetWriter::UInt32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The first byte selects the form. For 1000, the excess over 240 is 760, so the bytes are 760 /
// 256 + 241 = 243 and 760 % 256 = 248; reading gives 240 + 256 * 2 + 248 = 1000.
void NetWriter::PackedUInt32(uint32_t v) {
    if (v <= 240) {
        UInt8(static_cast<uint8_t>(v));
    } else if (v <= 2287) {
        UInt8(static_cast<uint8_t>((v - 240) / 256 + 241));
        UInt8(static_cast<uint8_t>((v - 240) % 256));
    } else if (v <= 67823) {
        UInt8(249);
        // High byte first here, while the three-byte form below goes low byte first; the reader
        // mirrors both.
        UInt8(static_cast<uint8_t>((v - 2288) / 256));
        UInt8(static_cast<uint8_t>((v - 2288) % 256));
    } else if (v <= 16777215) {
        UInt8(250);
        for (int i = 0; i < 3; ++i) UInt8(static_cast<uint8_t>(v >> (8 * i)));
    } else {
        UInt8(251);
        UInt32(v);
    }
}

void NetWriter::Float(float v) {
    UInt32(std::bit_cast<uint32_t>(v));
}

bool NetWriter::String(std::string_view s) {
    // Checked before anything is appended; the limit also keeps the length within 16 bits.
    if (s.size() >= kMaxWireString) return false;
    UInt16(static_cast<uint16_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return true;
}

void NetWriter::Vector3(const glm::vec3& v) {
    Float(v.x);
    Float(v.y);
    Float(v.z);
}

void NetWriter::Quaternion(const glm::quat& q) {
    Float(q.x);
    Float(q.y);
    Float(q.z);
    Float(q.w);
}

void NetWriter::Color(const glm::vec4& c) {
    Float(c.r);
    Float(c.g);
    Float(c.b);
    Float(c.a);
}

void NetWriter::PatchUInt16(size_t offset, uint16_t v) {
    bytes_.at(offset) = static_cast<uint8_t>(v & 0xff);
    bytes_.at(offset + 1) = static_cast<uint8_t>(v >> 8);
}

bool NetReader::Need(size_t n) {
    if (!error_.empty()) return false;
    // Comparing with what is left cannot overflow for a huge n, as pos_ + n could; pos_ never
    // passes the size.
    if (bytes_.size() - pos_ < n) {
        Fail("truncated");
        return false;
    }
    return true;
}

uint8_t NetReader::UInt8() {
    if (!Need(1)) return 0;
    return bytes_[pos_++];
}

uint16_t NetReader::UInt16() {
    if (!Need(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t NetReader::UInt32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return v;
}

uint32_t NetReader::PackedUInt32() {
    const uint8_t a0 = UInt8();
    if (!ok()) return 0;
    if (a0 <= 240) return a0;
    if (a0 <= 248) {
        const uint8_t a1 = UInt8();
        // A missing byte reads as 0, so without the ok() test a lone 241 would pass for 240.
        return ok() ? 240 + 256u * (a0 - 241u) + a1 : 0;
    }
    if (a0 == 249) {
        const uint8_t a1 = UInt8(), a2 = UInt8();
        return ok() ? 2288 + 256u * a1 + a2 : 0;
    }
    if (a0 == 250) {
        uint32_t v = 0;
        for (int i = 0; i < 3; ++i) v |= static_cast<uint32_t>(UInt8()) << (8 * i);
        return ok() ? v : 0;
    }
    if (a0 == 251) return UInt32();
    Fail("bad packed integer");
    return 0;
}

float NetReader::Float() {
    return std::bit_cast<float>(UInt32());
}

bool NetReader::Bool() {
    const uint8_t b = UInt8();
    // After a short read b is 0, so the result is false and the first error stays.
    if (b > 1) Fail("bad bool");
    return b == 1;
}

std::string NetReader::String() {
    const uint16_t n = UInt16();
    if (!ok()) return {};
    if (n >= kMaxWireString) {
        Fail("oversized string");
        return {};
    }
    auto b = Bytes(n);
    return std::string(b.begin(), b.end());
}

glm::vec3 NetReader::Vector3() {
    // Declarators run left to right, unlike function arguments, so the components leave the buffer
    // in wire order.
    const float x = Float(), y = Float(), z = Float();
    return {x, y, z};
}

glm::quat NetReader::Quaternion() {
    const float x = Float(), y = Float(), z = Float(), w = Float();
    // The constructor takes w first, though it comes last on the wire.
    return glm::quat(w, x, y, z);
}

glm::vec4 NetReader::Color() {
    const float r = Float(), g = Float(), b = Float(), a = Float();
    return {r, g, b, a};
}

// The result views the reader's input rather than a copy, so it is valid only while that buffer
// lives.
std::span<const uint8_t> NetReader::Bytes(size_t n) {
    if (!Need(n)) return {};
    auto out = bytes_.subspan(pos_, n);
    pos_ += n;
    return out;
}

std::string HexBytes(std::span<const uint8_t> bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

}  // namespace sf
