#pragma once
// Storage of the game's own social network behind the score service: accounts (a name, a picture and
// the SHA-256 of their token), friendships made by invite codes, and one score per account on the
// game's social score board. Every method is safe to call from any worker thread at once.
#include <cstdint>
#include <string>
#include <vector>

namespace zvs {

/// A social account as others see it.
struct SocialAccount {
    std::string id;    ///< 16 lowercase hex digits
    std::string name;  ///< the display name (save alphabet only)
};

/// One entry of the social score board.
struct SocialEntry {
    std::string id;     ///< the account's id
    std::string name;   ///< the account's name
    int64_t score = 0;  ///< the stored score
};

/// Outcome of a social store call that can find nothing or clash with what is stored.
enum class SocialResult { ok, missing, clash, failed };

/// The social storage contract.
class SocialStore {
  public:
    virtual ~SocialStore() = default;
    /// Stores a new account with its token's hash and its 128x128 PNG; clash when the id or the hash is
    /// taken.
    virtual SocialResult CreateAccount(const SocialAccount& account, const std::string& tokenHash,
                                       const std::vector<uint8_t>& picture) = 0;
    /// The account whose token hashes to tokenHash; missing when there is none.
    virtual SocialResult AccountByToken(const std::string& tokenHash, SocialAccount& account) = 0;
    /// The stored picture of an account; missing when the account is unknown.
    virtual SocialResult AccountPicture(const std::string& id, std::vector<uint8_t>& png) = 0;
    /// ok when other is a friend of id, missing when not.
    virtual SocialResult IsFriend(const std::string& id, const std::string& other) = 0;
    /// The stored entry of id (none when it has no score), or with friends the entries of id and all its
    /// friends, highest first, at most limit.
    virtual bool SocialScores(const std::string& id, bool withFriends, int limit,
                              std::vector<SocialEntry>& rows) = 0;
    /// Replaces the stored score of id.
    virtual bool SetSocialScore(const std::string& id, int64_t score) = 0;
    /// The invite code of id: the stored one, or fresh stored now; clash when fresh belongs to another
    /// account already.
    virtual SocialResult InviteCode(const std::string& id, const std::string& fresh, std::string& code) = 0;
    /// Makes id and the owner of code friends of each other (the owner is told of id once, by
    /// TakeAccepted); missing for an unknown code, clash for one's own code or an existing friend.
    virtual SocialResult Befriend(const std::string& id, const std::string& code, SocialAccount& owner) = 0;
    /// The accounts that became friends of id through its code since the last call, each once.
    virtual bool TakeAccepted(const std::string& id, std::vector<std::string>& ids) = 0;
};

}  // namespace zvs
