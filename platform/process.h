#pragma once
// Starting other programs by argument vector: never through a shell, so no argument can run anything.
#include <string>
#include <vector>

namespace zv {

/// Runs argv[0] (looked up on PATH) with the other entries as its arguments and waits for it; the exit
/// status, or -1 when it could not be started or did not exit normally.
int RunAndWait(const std::vector<std::string>& argv);
/// Starts argv[0] in a session of its own and returns at once (the child is reaped off the main thread);
/// false when it could not be started.
bool SpawnDetached(const std::vector<std::string>& argv);
/// The absolute path of the running program, "" when unknown.
std::string ExecutablePath();

}  // namespace zv
