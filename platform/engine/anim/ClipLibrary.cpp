/*
 * Keeps loaded clips in a name-ordered map of shared, read-only pointers. Every load path ends in
 * Add, so one rule settles duplicate names, and the returned counts include clips that replaced an
 * earlier one.
 */
#include "engine/anim/ClipLibrary.h"

#include <algorithm>
#include <filesystem>

#include "engine/anim/ClipLoader.h"
#include "engine/util/Log.h"

namespace zv {

void ClipLibrary::Add(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    // The pointer is passed as an lvalue, so clip is still set for the warning and the move below.
    auto [it, inserted] = clips_.try_emplace(clip->name, clip);
    if (!inserted) {
        ZV_WARN("anim", "clip \"%s\" loaded twice; the later one is kept", clip->name.c_str());
        it->second = std::move(clip);
    }
}

int ClipLibrary::LoadFile(const std::string& path) {
    auto clips = ClipLoader::LoadFile(path);
    for (auto& c : clips) Add(std::move(c));
    return static_cast<int>(clips.size());
}

int ClipLibrary::LoadDirectory(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    // A listing error ends the loop through ec and is reported after it.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        ZV_ERROR("anim", "%s: cannot list clips (%s)", dir.c_str(), ec.message().c_str());
        return 0;
    }
    // Directory order is unspecified; sorting makes the winner among duplicate names repeatable.
    std::sort(files.begin(), files.end());
    int count = 0;
    for (const auto& f : files) count += LoadFile(f.string());
    return count;
}

std::shared_ptr<const AnimationClip> ClipLibrary::Find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

std::vector<std::string> ClipLibrary::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

}  // namespace zv
