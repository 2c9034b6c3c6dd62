// SHA-256 and HMAC-SHA-256 against the published test vectors (FIPS 180-4 examples, RFC 4231).
#include <gtest/gtest.h>

#include <string>

#include "engine/util/Sha256.h"

namespace {

// Writes each byte high nibble first, so 0x0b becomes "0b". The digits are lower case because the
// expected digests are compared as plain text.
std::string Hex(const zv::Sha256::Digest& d) {
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (uint8_t b : d) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// Reads two digits per byte, so "0b0b" gives two bytes of 0x0b. An odd last digit is dropped, and
// a pair that does not start with a hex digit makes std::stoi throw.
std::string Bytes(const std::string& hex) {
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

TEST(Sha256, DigestsOfTheStandardMessages) {
    EXPECT_EQ(Hex(zv::Sha256::Of("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(zv::Sha256::Of("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the length no longer fits the first block's padding.
    EXPECT_EQ(Hex(zv::Sha256::Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes fed in uneven pieces, across many blocks.
    zv::Sha256 h;
    // Each pass feeds 7 + 993 = 1000 bytes, and 1000 passes make the million. Neither piece is a
    // multiple of the 64-byte block, so partly filled blocks must carry over between Update calls.
    const std::string piece(1000, 'a');
    for (int i = 0; i < 1000; ++i) {
        h.Update(piece.data(), 7);
        h.Update(piece.data(), 993);
    }
    EXPECT_EQ(Hex(h.Finish()), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // The same object is used again after Finish. Any state left from the million bytes would
    // change the digest of "abc".
    h.Reset();
    h.Update("abc");
    EXPECT_EQ(Hex(h.Finish()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, HmacMatchesRfc4231) {
    struct Case {
        std::string key, data, mac;
    };
    // 131 bytes is more than the 64-byte block, so HMAC must hash this key before padding it.
    const std::string key131(131, '\xaa');
    const std::vector<Case> cases = {
        {Bytes("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"), "Hi There",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {Bytes("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        // Case 5 is a truncated MAC: its first 16 bytes.
        {std::string(20, '\x0c'), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b"},
        {key131, "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {key131,
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs "
         "to "
         "be hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    // The computed MAC is cut to the length of the expected text: 32 digits for the truncated
    // case, all 64 for the others.
    for (const auto& c : cases)
        EXPECT_EQ(Hex(zv::Sha256::Hmac(c.key, c.data)).substr(0, c.mac.size()), c.mac) << c.data;
    // An empty key is a block of zeros.
    EXPECT_EQ(Hex(zv::Sha256::Hmac("", "")),
              "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

}  // namespace
