#pragma once
// What the game reads from content/ once per process and shares between its scenes: the track content,
// the animation clips and the synthesised sounds. Main thread only.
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
    /// The sounds (synthesised on first use).
    static const zv::SoundLibrary& Sounds();
    /// Whether 3D models are built (off for headless benchmarks that never draw).
    static bool& BuildModels();
};
