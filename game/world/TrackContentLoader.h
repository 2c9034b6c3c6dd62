#pragma once
// Reads and checks the track content in a folder (content/track): kinds.json (obstacle and pick-up kinds),
// every segments_*.json (segment templates) and scenes.json (scene sequences). Every problem is an error
// naming the file and the entry; a broken track never reaches the pool.
#include <string>
#include <vector>

#include "world/TrackContent.h"

/// Loader and validator of the track content.
struct TrackContentLoader {
    TrackContentLoader() = delete;

    /// Reads every file of dir into out; appends one message per problem to errors. True when clean.
    static bool Load(const std::string& dir, TrackContent& out, std::vector<std::string>& errors,
                     int bonusWindow = 5);
    /// Checks a content: codes, alternatives (no cycles), sequences, scene lists, the bonus window.
    static bool Validate(const TrackContent& content, std::vector<std::string>& errors, int bonusWindow = 5);
    /// Load, or log every error and return the plain fallback track.
    static TrackContent LoadOrFallback(const std::string& dir, int bonusWindow = 5);
    /// The shipped track folder (track/ in the content folder, zv::ContentDir).
    static std::string DefaultDir();
};
