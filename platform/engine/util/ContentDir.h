#pragma once
// Where the game's content folder is, found one way for the whole process. Looked for in this order:
//   1. the --content value, when given;
//   2. $ZORVANE_CONTENT_DIR, when set and not empty;
//   3. <folder of the executable>/../share/games/zorvane/content (installed: /usr/games/zorvane);
//   4. <folder of the executable>/content (a copied or unpacked game folder);
//   5. the content folder of the source tree the program was built from (build trees and tests).
// The first two are taken as given; the others only when the folder exists.
#include <string>
#include <vector>

namespace zv {

/// The content folder lookup.
struct ContentDir {
    /// The candidates in lookup order, each with whether it must exist to be taken.
    struct Candidate {
        std::string path;  ///< folder
        bool explicitly;   ///< asked for by the user (taken even when missing)
        const char* from;  ///< where it came from, for the log
    };
    /// The candidates for a --content value (may be ""), an environment value (may be null), the folder
    /// of the executable (may be "") and the built-in source content folder (may be "").
    static std::vector<Candidate> Candidates(const std::string& flag, const char* env,
                                             const std::string& exeDir, const std::string& builtIn);
    /// The first candidate that applies; "content" (relative) when none does.
    static std::string Pick(const std::vector<Candidate>& candidates);
    /// Resolves the process's content folder from a --content value ("" = not given), logs it and keeps
    /// it for Get(). Returns it.
    static const std::string& Use(const std::string& flag);
    /// The process's content folder (resolved without a --content value on first use, quietly unless
    /// the folder is missing).
    static const std::string& Get();
    /// The folder holding the running executable ("" when it cannot be told).
    static std::string ExecutableDir();
};

}  // namespace zv
