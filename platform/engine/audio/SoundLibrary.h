#pragma once
// The game's sounds, synthesised from the recipes of a folder at load. A bad recipe is logged with its
// file and entry and left out; the other sounds load.
#include <map>
#include <string>

#include "engine/audio/AudioClip.h"

namespace zv {

/// Clips by name (the recipe file's name without ".json").
class SoundLibrary {
  public:
    /// Loads every *.json recipe of a folder (in name order); returns how many loaded.
    int LoadDirectory(const std::string& dir);
    /// Loads one recipe file; nullptr (and a log line) when it is missing or bad.
    AudioClipPtr LoadFile(const std::string& path);
    /// The clip of that name, or nullptr.
    AudioClipPtr Find(const std::string& name) const;
    /// Every loaded clip.
    const std::map<std::string, AudioClipPtr>& Clips() const { return clips_; }

  private:
    std::map<std::string, AudioClipPtr> clips_;
};

}  // namespace zv
