#pragma once
// Byte-level encodings of everything on the wire: little-endian fixed-size values, the packed
// uint32 (1 to 5 bytes), length-prefixed UTF-8 texts, vectors, rotations and colours.
//
// A reader never throws and never reads past its end: the first short or bad read marks it
// failed, every later read returns a zero value, and the caller checks ok() once at the end.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sf {

// Texts of this many UTF-8 bytes or more cannot be written or read.
inline constexpr size_t kMaxWireString = 32768;

class NetWriter {
  public:
    void UInt8(uint8_t v) { bytes_.push_back(v); }
    void UInt16(uint16_t v);
    void Int16(int16_t v) { UInt16(static_cast<uint16_t>(v)); }
    void UInt32(uint32_t v);
    void PackedUInt32(uint32_t v);
    // The 32-bit pattern of an int32 as a packed uint32.
    void Int32(int32_t v) { PackedUInt32(static_cast<uint32_t>(v)); }
    void Float(float v);
    void Bool(bool v) { UInt8(v ? 1 : 0); }
    // False (nothing written) for a text of kMaxWireString bytes or more.
    [[nodiscard]] bool String(std::string_view s);
    void Vector3(const glm::vec3& v);
    void Quaternion(const glm::quat& q);
    void Color(const glm::vec4& c);
    void Bytes(std::span<const uint8_t> b) { bytes_.insert(bytes_.end(), b.begin(), b.end()); }
    // Overwrites two bytes already written (the message header's length field).
    void PatchUInt16(size_t offset, uint16_t v);

    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    std::vector<uint8_t> bytes_;
};

class NetReader {
  public:
    explicit NetReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    uint8_t UInt8();
    uint16_t UInt16();
    int16_t Int16() { return static_cast<int16_t>(UInt16()); }
    uint32_t UInt32();
    uint32_t PackedUInt32();
    int32_t Int32() { return static_cast<int32_t>(PackedUInt32()); }
    float Float();
    bool Bool();
    std::string String();
    glm::vec3 Vector3();
    glm::quat Quaternion();
    glm::vec4 Color();
    // The next n bytes (empty and failed when fewer remain).
    std::span<const uint8_t> Bytes(size_t n);

    bool ok() const { return error_.empty(); }
    // What went wrong first: "truncated", "bad packed integer", "oversized string", ...
    const std::string& error() const { return error_; }
    size_t remaining() const { return bytes_.size() - pos_; }
    size_t position() const { return pos_; }
    void Fail(std::string why) {
        if (error_.empty()) error_ = std::move(why);
        pos_ = bytes_.size();
    }

  private:
    bool Need(size_t n);
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    std::string error_;
};

// "13 00 05 00": upper-case hex bytes separated by single spaces.
std::string HexBytes(std::span<const uint8_t> bytes);

}  // namespace sf
