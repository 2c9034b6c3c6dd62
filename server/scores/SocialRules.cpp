/*
 * Checks text that players send and makes the random strings that stand for them. The checks go
 * character by character against fixed alphabets and answer true or false; those that also yield a
 * value write it through an out parameter. The generators draw through RandomBytes and return an
 * empty string when it fails, so a caller has to test for that before storing the result. No
 * function keeps state between calls.
 */
#include "SocialRules.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include <openssl/evp.h>

namespace zvs {

namespace {

// The game's save alphabet: names are stored in the scrambled profile, which keeps these characters
// only.
const char* const kSaveAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ;-.,/";
const char* const kHex = "0123456789abcdef";
const char* const kBase64Url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Accepts both alphabets at once: '+' and '-' give 62, '/' and '_' give 63. Any other character,
// '=' included, gives -1.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

std::string Hex(const uint8_t* bytes, size_t size) {
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    return out;
}

}  // namespace

bool IsSocialName(const std::string& name) {
    if (name.empty() || name.size() > kSocialNameMax) return false;
    // strchr also finds the zero that ends the alphabet, so a zero byte inside the name has to be
    // refused by its own test.
    for (char c : name)
        if (c == '\0' || !std::strchr(kSaveAlphabet, c)) return false;
    return true;
}

bool ReadInviteCode(const std::string& text, std::string& out) {
    out.clear();
    if (text.size() != kInviteCodeLength) return false;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '\0' || !std::strchr(kInviteAlphabet, c)) {
            out.clear();
            return false;
        }
        out += c;
    }
    return true;
}

bool ParseSocialScore(const std::string& text, int64_t& score) {
    // Ten digits keep v below 10^10, far from the limit of int64_t, so the range test can wait
    // until the end: 2147483647 passes, 2147483648 does not. Leading zeros count towards the ten,
    // and score is untouched on false.
    if (text.empty() || text.size() > 10) return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v >= (int64_t{1} << 31)) return false;
    score = v;
    return true;
}

bool IsAccountId(const std::string& text) {
    if (text.size() != 16) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool IsTokenShape(const std::string& text) {
    if (text.size() != 43) return false;
    for (char c : text)
        if (c == '\0' || !std::strchr(kBase64Url, c)) return false;
    return true;
}

bool DecodeBase64(const std::string& text, size_t maxBytes, std::vector<uint8_t>& out) {
    out.clear();
    size_t end = text.size();
    while (end > 0 && text[end - 1] == '=') --end;
    // A last group of one character carries only 6 bits, less than a byte, so it cannot be
    // decoded.
    if (text.size() - end > 2 || end % 4 == 1) return false;
    // The size is known before anything is reserved or decoded: 7 characters give 1 * 3 + 2 = 5
    // bytes.
    if (end / 4 * 3 + (end % 4 ? end % 4 - 1 : 0) > maxBytes) return false;
    out.reserve(end / 4 * 3 + 2);
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < end; ++i) {
        int v = Base64Value(text[i]);
        if (v < 0) {
            out.clear();
            return false;
        }
        bits = (bits << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<uint8_t>(bits >> 16));
            out.push_back(static_cast<uint8_t>(bits >> 8));
            out.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // A short last group leaves spare low bits, which are dropped: "TQ" is 19 and 16, so bits is
    // 1232 and 1232 >> 4 is 77, the letter M.
    if (count == 2) {
        out.push_back(static_cast<uint8_t>(bits >> 4));
    } else if (count == 3) {
        out.push_back(static_cast<uint8_t>(bits >> 10));
        out.push_back(static_cast<uint8_t>(bits >> 2));
    }
    return true;
}

bool RandomBytes(uint8_t* out, size_t size) {
    size_t done = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from done until the buffer is full.
    while (done < size) {
        ssize_t n = getrandom(out + done, size - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string NewToken() {
    uint8_t bytes[33] = {};  // 256 bits; the last byte pads the final group and is not used
    if (!RandomBytes(bytes, 32)) return "";
    std::string out;
    for (size_t i = 0; i < 33; i += 3) {
        uint32_t group = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        for (int k = 3; k >= 0; --k) out += kBase64Url[(group >> (6 * k)) & 63];
    }
    out.resize(43);  // 256 bits are 42 full characters and 4 bits of the 43rd
    return out;
}

std::string NewAccountId() {
    uint8_t bytes[8];
    if (!RandomBytes(bytes, sizeof bytes)) return "";
    return Hex(bytes, sizeof bytes);
}

std::string NewInviteCode() {
    uint8_t bytes[kInviteCodeLength];
    if (!RandomBytes(bytes, sizeof bytes)) return "";
    std::string out;
    for (uint8_t b : bytes) out += kInviteAlphabet[b & 31];  // 32 letters: every byte value maps evenly
    return out;
}

std::string TokenHash(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr) != 1) return "";
    return Hex(digest, size);
}

}  // namespace zvs
