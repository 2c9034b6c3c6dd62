/*
 * Finds the content folder once and keeps it for the process. Candidates lists the possible places
 * in priority order, Pick takes the first that applies, and Resolve stores and logs the choice.
 * Use and Get both go through Resolve, but Get does so only while nothing is stored. A Use after a
 * Get therefore replaces the folder that Get settled on.
 */
#include "engine/util/ContentDir.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/util/Log.h"

#ifndef ZV_CONTENT_DIR_DEFAULT
#define ZV_CONTENT_DIR_DEFAULT ""
#endif

namespace zv {

namespace fs = std::filesystem;

namespace {

// An empty optional means not resolved yet, which differs from a resolved path.
std::optional<std::string>& Resolved() {
    static std::optional<std::string> dir;
    return dir;
}

}  // namespace

std::vector<ContentDir::Candidate> ContentDir::Candidates(const std::string& flag, const char* env,
                                                          const std::string& exeDir,
                                                          const std::string& builtIn) {
    std::vector<Candidate> out;
    if (!flag.empty()) out.push_back({flag, true, "--content"});
    if (env != nullptr && env[0] != '\0') out.push_back({env, true, "ZORVANE_CONTENT_DIR"});
    if (!exeDir.empty()) {
        // An executable in /usr/games gives /usr/share/games/zorvane/content. The ".." is folded
        // as text only, without touching the disk or following links.
        out.push_back({(fs::path(exeDir) / ".." / "share" / "games" / "zorvane" / "content")
                           .lexically_normal()
                           .string(),
                       false, "installed"});
        out.push_back(
            {(fs::path(exeDir) / "content").lexically_normal().string(), false, "beside the executable"});
    }
    if (!builtIn.empty()) out.push_back({builtIn, false, "source tree"});
    return out;
}

std::string ContentDir::Pick(const std::vector<Candidate>& candidates) {
    for (const Candidate& c : candidates) {
        // With an error code, a failed lookup counts as no folder instead of throwing, and the
        // search goes on.
        std::error_code ec;
        if (c.explicitly || fs::is_directory(c.path, ec)) return c.path;
    }
    return "content";
}

namespace {

// Picks the folder and keeps it; says where it came from when asked to (a missing one is always told).
const std::string& Resolve(const std::string& flag, bool announce) {
    const auto candidates = ContentDir::Candidates(flag, std::getenv("ZORVANE_CONTENT_DIR"),
                                                   ContentDir::ExecutableDir(), ZV_CONTENT_DIR_DEFAULT);
    std::string dir = ContentDir::Pick(candidates);
    const char* from = "fallback";
    // Pick returns only the path, so its origin is found again by comparing; "fallback" stays when
    // no candidate has that path.
    for (const ContentDir::Candidate& c : candidates)
        if (c.path == dir) {
            from = c.from;
            break;
        }
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        ZV_ERROR("content", "content folder %s (%s) does not exist; models, sounds and texts will be missing",
                 dir.c_str(), from);
    else if (announce)
        ZV_LOG("content", "content from %s (%s)", dir.c_str(), from);
    // Callers get a reference to this stored string, so a later Use changes what earlier
    // references show.
    Resolved() = std::move(dir);
    return *Resolved();
}

}  // namespace

const std::string& ContentDir::Use(const std::string& flag) {
    return Resolve(flag, true);
}

const std::string& ContentDir::Get() {
    if (!Resolved()) return Resolve("", false);
    return *Resolved();
}

std::string ContentDir::ExecutableDir() {
    std::error_code ec;
    // This link exists on Linux; where it cannot be read, the empty result makes Candidates leave
    // out both places relative to the executable.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "";
    return exe.parent_path().string();
}

}  // namespace zv
