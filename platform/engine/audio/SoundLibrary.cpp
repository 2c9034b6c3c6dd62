#include "engine/audio/SoundLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <mutex>
#include <sstream>
#include <vector>

#include "engine/audio/SoundRecipe.h"
#include "engine/audio/SoundSynth.h"
#include "engine/util/Log.h"

namespace zv {
namespace fs = std::filesystem;

namespace {
constexpr std::uintmax_t kMaxRecipeBytes = 1 << 20;

// Gives the pages of the synthesis's scratch buffers back to the system: freed on the worker's own
// heap, they would otherwise stay resident (several MB: the music loops are synthesised whole once).
void ReturnScratch() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Makes ready what a sound output asks of a clip: the plan of one read in pieces, else its samples.
void Prepare(const AudioClip& clip) {
    if (clip.ReadsInPieces())
        clip.OpenReader();
    else
        clip.MakeAhead();
}
}  // namespace

int SoundLibrary::LoadDirectory(const std::string& dir) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        ZV_ERROR("audio", "cannot read the sound folder %s: %s", dir.c_str(), ec.message().c_str());
        return 0;
    }
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const fs::path& f : files) loaded += LoadFile(f.string()) != nullptr;
    return loaded;
}

AudioClipPtr SoundLibrary::LoadFile(const std::string& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size > kMaxRecipeBytes) {
        ZV_ERROR("audio", "%s: %s; the sound is left out", path.c_str(),
                 ec ? ec.message().c_str() : "file too large for a sound recipe");
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        ZV_ERROR("audio", "%s: cannot be read; the sound is left out", path.c_str());
        return nullptr;
    }
    std::string name = fs::path(path).stem().string();
    std::string error;
    auto recipe = ParseSoundRecipe(text.str(), name, error);
    if (!recipe) {
        ZV_ERROR("audio", "%s: %s; the sound is left out", path.c_str(), error.c_str());
        return nullptr;
    }
    // The length is known from the recipe; the samples are made when a sound output first asks for them.
    const size_t frames = RecipeFrames(*recipe);
    AudioClipPtr clip;
    if (CanReadMusic(*recipe)) {
        // A music loop is read in pieces while it plays: only what it takes to go on is kept (the plan,
        // made once by whoever opens the first reader).
        struct Source {
            std::shared_ptr<const SoundRecipe> recipe;
            std::once_flag once;
            std::shared_ptr<const MusicPlan> plan;
        };
        auto src = std::make_shared<Source>();
        src->recipe = std::make_shared<const SoundRecipe>(std::move(*recipe));
        clip = AudioClip::Readable(
            name, frames, [src] { return SynthesizeSound(*src->recipe)->samples; },
            [src]() -> std::unique_ptr<ClipReader> {
                std::call_once(src->once, [&] { src->plan = PlanMusic(*src->recipe); });
                return OpenMusicReader(src->recipe, src->plan);
            });
    } else {
        clip = AudioClip::Pending(name, frames,
                                  [r = std::move(*recipe)] { return SynthesizeSound(r)->samples; });
    }
    clips_[name] = clip;
    return clip;
}

SoundLibrary::~SoundLibrary() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
}

void SoundLibrary::SynthesizeAll(bool worker) {
    if (worker_.joinable()) return;
    std::vector<AudioClipPtr> clips;
    for (const auto& [name, clip] : clips_) clips.push_back(clip);
    // Longest first: the music loops take the longest to make and one of them plays as soon as a menu opens.
    std::stable_sort(clips.begin(), clips.end(),
                     [](const AudioClipPtr& a, const AudioClipPtr& b) { return a->frames > b->frames; });
    if (!worker) {
        for (const AudioClipPtr& c : clips) Prepare(*c);
        ReturnScratch();
        return;
    }
    worker_ = std::thread([this, clips = std::move(clips)] {
        for (const AudioClipPtr& c : clips) {
            if (stop_) return;
            Prepare(*c);
        }
        ReturnScratch();
    });
}

AudioClipPtr SoundLibrary::Find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

}  // namespace zv
