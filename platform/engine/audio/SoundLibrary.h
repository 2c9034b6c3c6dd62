#pragma once
// The game's sounds, read from the recipes of a folder at load. A bad recipe is logged with its file and
// entry and left out; the other sounds load. Clips carry their length from the start and synthesise
// their samples when a sound output first asks for them, so a game that plays into the silent output
// (headless, or no sound device) never synthesises anything; a game with sound asks for all of them on
// a worker thread right after start-up.
#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "engine/audio/AudioClip.h"

namespace zv {

/// Clips by name (the recipe file's name without ".json").
class SoundLibrary {
  public:
    SoundLibrary() = default;
    SoundLibrary(const SoundLibrary&) = delete;
    SoundLibrary& operator=(const SoundLibrary&) = delete;
    /// Waits for the worker (it stops after the clip it is making).
    ~SoundLibrary();

    /// Loads every *.json recipe of a folder (in name order); returns how many loaded.
    int LoadDirectory(const std::string& dir);
    /// Loads one recipe file; nullptr (and a log line) when it is missing or bad.
    AudioClipPtr LoadFile(const std::string& path);
    /// The clip of that name, or nullptr.
    AudioClipPtr Find(const std::string& name) const;
    /// Every loaded clip.
    const std::map<std::string, AudioClipPtr>& Clips() const { return clips_; }
    /// Synthesises every clip's samples ahead of their first play: on a worker thread (a clip played
    /// before the worker reaches it is made at once by the player), or here when `worker` is false.
    /// Clips loaded later are made on first use. Once only.
    void SynthesizeAll(bool worker);

  private:
    std::map<std::string, AudioClipPtr> clips_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
};

}  // namespace zv
