#include "engine/audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/trace.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
// Music that SDL_mixer's music reader refuses but its sample reader takes (ADPCM WAV) plays here; no
// effect is ever given this channel.
constexpr int kMusicChannel = 0;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}
} // namespace

AudioEngine::~AudioEngine() {
    shutdown();
}

bool AudioEngine::ensureOpen() {
    if (triedOpen_) return open_;
    triedOpen_ = true;
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("audio", std::string("no audio device, staying silent: ") + SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("audio", std::string("cannot open audio, staying silent: ") + Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kMusicChannel + 1);
    open_ = true;
    return true;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    trace::music(file);
    musicFile_ = file;
    if (!ensureOpen()) return;
    stopBackgroundMusic();
    musicFile_ = file;
    // The stream stays with the music, which reads it as it plays, and is closed with it.
    RWopsPtr rw = FileUtils::instance().openAsset(file);
    music_ = rw ? Mix_LoadMUS_RW(rw.release(), 1) : nullptr;
    if (music_) {
        Mix_VolumeMusic(mixerVolume(musicVolume_));
        Mix_PlayMusic(static_cast<Mix_Music*>(music_), loop ? -1 : 1);
        return;
    }
    // Decoded whole into memory and played on the music's own channel, at the music's volume.
    RWopsPtr again = FileUtils::instance().openAsset(file);
    musicChunk_ = again ? Mix_LoadWAV_RW(again.release(), 1) : nullptr;
    if (!musicChunk_) {
        logWarningOnce("audio", file, "music \"" + file + "\" cannot be loaded");
        return;
    }
    logMessage(LogLevel::Info, "audio", "music \"" + file + "\" is not streamed: it plays from memory");
    Mix_Volume(kMusicChannel, mixerVolume(musicVolume_));
    // A channel's loop count counts repeats (0 plays once); the music stream's counts plays.
    Mix_PlayChannel(kMusicChannel, static_cast<Mix_Chunk*>(musicChunk_), loop ? -1 : 0);
}

void AudioEngine::stopBackgroundMusic() {
    if (!open_) return;
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(static_cast<Mix_Music*>(music_));
        music_ = nullptr;
    }
    if (musicChunk_) {
        Mix_HaltChannel(kMusicChannel);
        Mix_FreeChunk(static_cast<Mix_Chunk*>(musicChunk_));
        musicChunk_ = nullptr;
    }
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (!open_) return false;
    return (music_ && Mix_PlayingMusic()) || (musicChunk_ && Mix_Playing(kMusicChannel));
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    trace::volume(volume);
    if (!open_) return;
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    Mix_Volume(kMusicChannel, mixerVolume(musicVolume_));
}

int AudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    trace::sound(file, loop);
    const int id = ++nextId_;
    int channel = -1;
    if (ensureOpen()) {
        auto it = chunks_.find(file);
        if (it == chunks_.end()) {
            RWopsPtr rw = FileUtils::instance().openAsset(file);
            Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw.release(), 1) : nullptr;
            if (!chunk) logWarningOnce("audio", file, "sound \"" + file + "\" cannot be loaded");
            it = chunks_.emplace(file, chunk).first;
        }
        if (it->second) {
            channel = Mix_PlayChannel(-1, static_cast<Mix_Chunk*>(it->second), loop ? -1 : 0);
            if (channel >= 0) {
                Mix_Volume(channel,
                           static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
                const float p = std::clamp(pan, -1.0f, 1.0f);
                Mix_SetPanning(channel, static_cast<Uint8>(std::lround(127 * (1 - p))),
                               static_cast<Uint8>(std::lround(127 * (1 + p))));
            }
        }
    }
    // A reused channel means its earlier effect has ended.
    std::erase_if(playing_,
                  [channel](const auto& kv) { return channel >= 0 && kv.second.channel == channel; });
    if (loop || channel >= 0) playing_[id] = {channel, loop};
    return id;
}

void AudioEngine::stopEffect(int id) {
    auto it = playing_.find(id);
    if (it == playing_.end()) return;
    if (open_ && it->second.channel >= 0) Mix_HaltChannel(it->second.channel);
    playing_.erase(it);
}

void AudioEngine::stopAllEffects() {
    if (open_)
        for (int channel = kMusicChannel + 1; channel < kChannels; ++channel) Mix_HaltChannel(channel);
    playing_.clear();
}

bool AudioEngine::isEffectPlaying(int id) const {
    auto it = playing_.find(id);
    if (it == playing_.end()) return false;
    if (it->second.loop) return true;
    return open_ && it->second.channel >= 0 && Mix_Playing(it->second.channel);
}

int AudioEngine::playingLoopCount() const {
    return static_cast<int>(
        std::count_if(playing_.begin(), playing_.end(), [](const auto& kv) { return kv.second.loop; }));
}

void AudioEngine::shutdown() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    stopBackgroundMusic();
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
    chunks_.clear();
    playing_.clear();
    Mix_CloseAudio();
    open_ = false;
    triedOpen_ = false;
}

} // namespace engine
