#pragma once
// SHA-256 and HMAC-SHA-256 of our own: the device identifier is made with them, so the game does not
// start a whole crypto library for one hash of a short text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zv {

/// Incremental SHA-256 (FIPS 180-4).
class Sha256 {
  public:
    /// A digest: 32 bytes.
    using Digest = std::array<uint8_t, 32>;

    /// Adds bytes to the message.
    void Update(const void* data, size_t size);
    /// Adds the bytes of a text to the message.
    void Update(std::string_view text) { Update(text.data(), text.size()); }
    /// Pads the message and gives its digest; the hasher must be reset before it is used again.
    Digest Finish();
    /// Starts a new message.
    void Reset();

    /// Digest of a whole message.
    static Digest Of(std::string_view message);
    /// HMAC-SHA-256 (RFC 2104) of a message under a key of any length.
    static Digest Hmac(std::string_view key, std::string_view message);

  private:
    void Block(const uint8_t* block);

    uint32_t state_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    uint8_t buffer_[64] = {};
    size_t buffered_ = 0;
    uint64_t length_ = 0;  // bytes so far
};

}  // namespace zv
