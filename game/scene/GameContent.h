#pragma once
// What the game reads from content/ once per process and shares between its scenes: the track content,
// the animation clips and the sounds. Main thread only.
#include <memory>
#include <string>

#include "world/TrackContent.h"

namespace zv {
class ClipLibrary;
class SoundLibrary;
}  // namespace zv

/// The content shared by the scenes.
struct GameContent {
    /// Chooses the content folder (before the first scene; "" = the build's default).
    static void SetDir(const std::string& dir);
    /// The content folder.
    static const std::string& Dir();
    /// The track content (loaded on first use; a broken folder falls back to the built-in track).
    static const TrackContent& Track();
    /// The clips (loaded on first use).
    static const zv::ClipLibrary& Clips();
    /// The sounds (read on first use; each clip is synthesised when first played, or by PrepareSounds).
    static const zv::SoundLibrary& Sounds();
    /// For a sound output that plays samples: synthesises every sound on a worker thread (or now, where
    /// there are no threads), so the first play of each finds it made.
    static void PrepareSounds(bool worker);
    /// Whether 3D models are built (off for headless benchmarks that never draw).
    static bool& BuildModels();
};
