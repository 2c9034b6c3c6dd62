#pragma once
// A look at the renderer until the game scene lands: a stretch of road with the content models, a
// bent horizon, sparks, and a small HUD.
#include <string>

namespace zv {
class Engine;
}

/// Builds the demo scene into the engine (models from contentDir/models).
void BuildDemoScene(zv::Engine& engine, const std::string& contentDir);
