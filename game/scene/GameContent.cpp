/*
 * Keeps one process-wide cache of the content folder's track, clips and sounds. Each getter loads
 * its part at the first request and returns a reference into the cache, so scenes share a single
 * copy. SetDir throws the cache away when the folder changes, which makes it a call for start-up,
 * before anyone holds such a reference.
 */
#include "scene/GameContent.h"

#include "engine/anim/ClipLibrary.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/util/ContentDir.h"
#include "hero/HeroFactory.h"
#include "world/TrackContentLoader.h"

namespace {

struct Cache {
    std::string dir = zv::ContentDir::Get();
    std::unique_ptr<TrackContent> track;
    std::shared_ptr<zv::ClipLibrary> clips;
    std::unique_ptr<zv::SoundLibrary> sounds;
    bool buildModels = true;
};

// Built at the first call, so the default folder is looked up then and not during static
// initialisation.
Cache& TheCache() {
    static Cache cache;
    return cache;
}

}  // namespace

void GameContent::SetDir(const std::string& dir) {
    Cache& c = TheCache();
    const std::string next = dir.empty() ? zv::ContentDir::Get() : dir;
    if (next == c.dir) return;
    // Besides the loaded content this resets buildModels to true, so a caller switching models off
    // must do so after choosing a new folder. Naming the current folder again returns above and
    // keeps everything.
    c = Cache{};
    c.dir = next;
}

const std::string& GameContent::Dir() {
    return TheCache().dir;
}

const TrackContent& GameContent::Track() {
    Cache& c = TheCache();
    if (!c.track)
        c.track = std::make_unique<TrackContent>(TrackContentLoader::LoadOrFallback(c.dir + "/track"));
    return *c.track;
}

const zv::ClipLibrary& GameContent::Clips() {
    Cache& c = TheCache();
    if (!c.clips) c.clips = HeroFactory::LoadClips(c.dir);
    return *c.clips;
}

const zv::SoundLibrary& GameContent::Sounds() {
    Cache& c = TheCache();
    if (!c.sounds) {
        c.sounds = std::make_unique<zv::SoundLibrary>();
        c.sounds->LoadDirectory(c.dir + "/sounds");
    }
    return *c.sounds;
}

void GameContent::PrepareSounds(bool worker) {
    // Makes sure the library exists; the next line goes through the cache because Sounds() returns
    // a const reference.
    Sounds();
    TheCache().sounds->SynthesizeAll(worker);
}

bool& GameContent::BuildModels() {
    return TheCache().buildModels;
}
