#pragma once
// The set of clips a game has loaded, by name. Loading a folder reads every *.json in it, in name order;
// a clip whose name is already known replaces the older one with a warning.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace zv {

/// Clips by name.
class ClipLibrary {
  public:
    /// Adds (or replaces) a clip.
    void Add(std::shared_ptr<const AnimationClip> clip);
    /// Loads every clip of one JSON file; returns how many loaded.
    int LoadFile(const std::string& path);
    /// Loads every *.json of a folder; returns how many clips loaded.
    int LoadDirectory(const std::string& dir);
    /// The clip of that name, or nullptr.
    std::shared_ptr<const AnimationClip> Find(const std::string& name) const;
    /// Number of clips.
    size_t Count() const { return clips_.size(); }
    /// Clip names in order.
    std::vector<std::string> Names() const;

  private:
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips_;
};

}  // namespace zv
