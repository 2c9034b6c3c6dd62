#pragma once
// The checks and the secrets of the social paths: names, invite codes, scores and ids checked against
// their alphabets before they reach the store; tokens, ids and codes drawn from the kernel's random
// source; tokens kept as their SHA-256 only. Thread-safe (no shared state).
#include <cstdint>
#include <string>
#include <vector>

namespace zvs {

/// Longest account name, in characters.
inline constexpr size_t kSocialNameMax = 24;
/// Length of an invite code.
inline constexpr size_t kInviteCodeLength = 8;
/// The letters of invite codes (no 0/O, 1/I: read aloud and typed by players).
inline constexpr const char* kInviteAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
/// Most entries a score board answers.
inline constexpr int kSocialBoardMax = 30;

/// True for 1 to 24 characters of the game's save alphabet (digits, Latin letters and ";-.,/").
bool IsSocialName(const std::string& name);
/// Reads an invite code as typed: 8 characters of the code alphabet, letters in either case; out is the
/// stored (upper-case) form. False otherwise.
bool ReadInviteCode(const std::string& text, std::string& out);
/// Reads a social score: 1 to 10 digits, below 2^31. False otherwise.
bool ParseSocialScore(const std::string& text, int64_t& score);
/// True for an account id: 16 lowercase hex digits.
bool IsAccountId(const std::string& text);
/// True for a token's shape: 43 characters of URL-safe base64.
bool IsTokenShape(const std::string& text);
/// Decodes base64 (standard or URL-safe alphabet, padding optional); false on any other character, a
/// broken end, or more than maxBytes decoded.
bool DecodeBase64(const std::string& text, size_t maxBytes, std::vector<uint8_t>& out);

/// Fills out with bytes from the kernel's random source; false when it cannot.
bool RandomBytes(uint8_t* out, size_t size);
/// A new token: 256 random bits as 43 characters of URL-safe base64 ("" when there is no randomness).
std::string NewToken();
/// A new account id: 64 random bits as 16 lowercase hex digits ("" when there is no randomness).
std::string NewAccountId();
/// A new invite code: 8 random characters of the code alphabet ("" when there is no randomness).
std::string NewInviteCode();
/// The SHA-256 of a token, as 64 lowercase hex digits: the only form of it the store keeps.
std::string TokenHash(const std::string& token);

}  // namespace zvs
