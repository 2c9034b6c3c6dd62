#pragma once
// Looks at a profile store from outside the game: the integrity check, and every row as it stands.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

namespace reliability {

/// What a store holds.
struct StoreView {
    bool opened = false;
    std::string integrity;                    ///< "ok" when sound
    std::map<std::string, std::string> rows;  ///< key -> value
    /// Integer value of key, or def.
    long long Int(const std::string& key, long long def = 0) const {
        auto it = rows.find(key);
        return it == rows.end() ? def : std::atoll(it->second.c_str());
    }
};

/// Reads the store at path without changing it.
inline StoreView ReadStore(const std::string& path) {
    StoreView v;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return v;
    }
    v.opened = true;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        v.integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs;", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* k = sqlite3_column_text(st, 0);
            const unsigned char* val = sqlite3_column_text(st, 1);
            if (k) v.rows[reinterpret_cast<const char*>(k)] = val ? reinterpret_cast<const char*>(val) : "";
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return v;
}

/// Number of stores moved aside as damaged in folder.
inline int MovedAside(const std::filesystem::path& folder) {
    int n = 0;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        n += name.find(".broken-") != std::string::npos && !name.ends_with("-wal") && !name.ends_with("-shm");
    }
    return n;
}

}  // namespace reliability
