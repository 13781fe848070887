// AudioEngine (SDL2_mixer): looping background music and sound effects.
//
// Music is streamed from its file; a file SDL_mixer's music reader refuses but its sample reader takes
// (ADPCM WAV) is decoded into memory and played on a channel of its own, with the same loop, volume and
// stop as streamed music. Effects are played by file name (found along the asset search path) and answer
// an id that can stop them; they never take the music's channel. Stopping all effects also stops looping
// ones, and never the music. Without an audio device the engine stays silent but still answers ids and
// traces every call, so headless runs behave the same.
#pragma once

#include <map>
#include <string>

namespace engine {

class AudioEngine {
  public:
    AudioEngine() = default;
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    void playBackgroundMusic(const std::string& file, bool loop);
    void stopBackgroundMusic();
    void setBackgroundMusicVolume(float volume); // 0..1
    float getBackgroundMusicVolume() const { return musicVolume_; }
    const std::string& currentMusic() const { return musicFile_; }
    bool isBackgroundMusicPlaying() const; // false without an audio device, or once a single play ended

    // pitch is accepted for the interface's sake; SDL2_mixer cannot change it. pan -1..1, gain 0..1.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                   float gain = 1);
    void stopEffect(int id);
    void stopAllEffects();
    bool isEffectPlaying(int id) const; // looping effects count as playing until stopped
    int playingLoopCount() const;       // looping effects not yet stopped

    void shutdown();

  private:
    bool ensureOpen();
    struct Playing {
        int channel;
        bool loop;
    };
    bool triedOpen_ = false, open_ = false;
    void* music_ = nullptr;      // streamed music
    void* musicChunk_ = nullptr; // or music played from memory
    std::string musicFile_;
    float musicVolume_ = 1;
    std::map<std::string, void*> chunks_;
    std::map<int, Playing> playing_;
    int nextId_ = 0;
};

} // namespace engine
