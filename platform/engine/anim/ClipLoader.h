#pragma once
// Reads animation clips from JSON (content/clips/*.json). A file holds one clip object or {"clips": [...]}:
//
//   { "name": "run", "length": 0.6, "wrap": "loop",            // wrap: "once" (default), "loop", "clamp"
//     "parts": { "armL": { "rotation": [[0, [-40, 0, 0]], [0.3, [40, 0, 0]]],
//                          "position": [[0, [0, 1, 0]]], "scale": [[0, [1, 1, 1]]] },
//                "": { "alpha": [[0, 0], [0.2, 1]] } },        // "" = the animated object itself
//     "events": [ { "time": 0.3, "function": "FootStep", "string": "", "float": 0, "int": 0 } ] }
//
// A key is [time, value] or {"time": t, "value": v}. Times are seconds, not negative, strictly rising per
// channel. "length" defaults to the last key or event time. A clip with any error is dropped with one log
// line naming the file and the entry; the other clips of the file still load; nothing throws.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace zv {

/// JSON clip reading.
struct ClipLoader {
    /// The clips in a JSON text; source names the file in log lines.
    static std::vector<std::shared_ptr<const AnimationClip>> Parse(std::string_view json,
                                                                   const std::string& source);
    /// The clips in a file (none when it cannot be read).
    static std::vector<std::shared_ptr<const AnimationClip>> LoadFile(const std::string& path);
};

}  // namespace zv
