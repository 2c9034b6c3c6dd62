#pragma once
// The engine's sound: keeps the enabled AudioSources and the active AudioListener, and drives a backend
// once per frame (after every Update): volume, mute, pitch and loop changes reach the backend, and the
// backend's clock advances by real time (sound does not stop with the time scale).
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace zv {

class AudioSource;
class AudioListener;

/// Sound system of one engine.
class AudioSystem : public EngineSystem {
  public:
    /// Starts with the silent backend.
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    /// Replaces the backend; sounds playing on the old one stop.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    /// The backend in use.
    AudioBackend& backend() const { return *backend_; }
    /// Master volume: the first enabled listener's volume, or 1 without a listener.
    float MasterVolume() const;

    /// Advances the backend by real time and hands every source's changes to it.
    void OnUpdate(float dt) override;
    /// Runs after the other systems' updates.
    int Order() const override { return 100; }

    // Bookkeeping used by AudioSource and AudioListener.
    void RegisterSource(AudioSource* source);
    void UnregisterSource(AudioSource* source);
    void RegisterListener(AudioListener* listener);
    void UnregisterListener(AudioListener* listener);
    /// A voice for the source (created on first use); 0 if the backend has none left.
    VoiceId VoiceFor(AudioSource& source);
    /// The source's voice if it belongs to the current backend, else 0.
    VoiceId LiveVoice(const AudioSource& source) const;
    /// Frees the source's voice.
    void ReleaseVoice(AudioSource& source);
    /// Sends the source's gain, pitch and loop to its voice when they changed.
    void Sync(AudioSource& source);
    /// Number of enabled sources.
    size_t SourceCount() const { return sources_.size(); }

  private:
    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    unsigned generation_ = 1;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

}  // namespace zv
