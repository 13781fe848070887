// Audio over SDL's dummy driver: ids, stopping loops, music volume, and the trace of each call.
#include <SDL2/SDL_mixer.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <vector>

#include "harness/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {
class AudioTest : public EngineTest {};
} // namespace

TEST_F(AudioTest, EffectsAnswerDistinctIdsAndStoppingAllEndsLoops) {
    AudioEngine& audio = director().audio();
    const int a = audio.playEffect("scrub.mp3", true);
    const int b = audio.playEffect("tapbutton.mp3", false);
    const int c = audio.playEffect("shower.mp3", true);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(audio.playingLoopCount(), 2);
    audio.stopEffect(a);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(c));
    audio.stopAllEffects();
    EXPECT_EQ(audio.playingLoopCount(), 0);
    EXPECT_FALSE(audio.isEffectPlaying(c));
    audio.stopEffect(12345); // unknown ids are ignored
}

TEST_F(AudioTest, EveryCallIsTraced) {
    AudioEngine& audio = director().audio();
    audio.playBackgroundMusic("SouthIndianMusic.mp3", true);
    audio.setBackgroundMusicVolume(0.4f);
    audio.playEffect("tapbutton.mp3", false);
    audio.playEffect("scrub.mp3", true);
    audio.stopAllEffects();
    ASSERT_EQ(traceLines.size(), 4u);
    EXPECT_NE(traceLines[0].find("\"ev\":\"music\",\"file\":\"SouthIndianMusic.mp3\""), std::string::npos);
    EXPECT_NE(traceLines[1].find("\"ev\":\"volume\",\"value\":0.4"), std::string::npos);
    EXPECT_NE(traceLines[2].find("\"file\":\"tapbutton.mp3\",\"loop\":false"), std::string::npos);
    EXPECT_NE(traceLines[3].find("\"loop\":true"), std::string::npos);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.4f);
}

// Sounds come as their makers wrote them, whatever they are named: a WAV saved as ".mp3" plays as music
// as it does as an effect, because the loader looks at the content.
TEST_F(AudioTest, MusicIsLoadedByItsContentNotItsName) {
    const std::string dir = tempDir();
    std::ofstream out(dir + "/tune.mp3", std::ios::binary);
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(char(v >> (8 * i)));
    };
    auto u16 = [&out](uint16_t v) {
        out.put(char(v));
        out.put(char(v >> 8));
    };
    const uint32_t samples = 22050; // one second, mono, 16-bit
    out << "RIFF";
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(22050), u32(22050 * 2), u16(2), u16(16);
    out << "data";
    u32(samples * 2);
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(i % 50 < 25 ? 8000 : -8000));
    out.close();
    FileUtils::instance().setSearchPaths({dir});
    AudioEngine& audio = director().audio();
    const int before = warningCount();
    audio.playBackgroundMusic("tune.mp3", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(warningCount(), before);
    EXPECT_TRUE(audio.isEffectPlaying(audio.playEffect("tune.mp3", false)));
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
}

namespace {

// A mono 22050 Hz ADPCM WAV of `blocks` blocks of 256 bytes, as sound editors write them: Microsoft's
// (format 2, with its seven coefficient pairs) or IMA's (format 0x11). Every nibble is some step, so the
// sound is a loud noise.
std::vector<uint8_t> adpcmWav(bool microsoft, int blocks) {
    std::vector<uint8_t> b;
    auto u16 = [&b](uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); };
    auto u32 = [&](uint32_t v) { u16(v & 0xffff), u16(v >> 16); };
    const uint32_t blockAlign = 256;
    const uint32_t perBlock = microsoft ? (blockAlign - 7) * 2 + 2 : (blockAlign - 4) * 2 + 1;
    const uint32_t fmtSize = microsoft ? 50 : 20, dataSize = blockAlign * uint32_t(blocks);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(4 + 8 + fmtSize + 8 + 4 + 8 + dataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(fmtSize);
    u16(microsoft ? 2 : 0x11), u16(1), u32(22050), u32(22050 * blockAlign / perBlock), u16(blockAlign),
        u16(4);
    if (microsoft) {
        u16(32), u16(perBlock), u16(7);
        for (int c : {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232})
            u16(uint16_t(int16_t(c)));
    } else {
        u16(2), u16(perBlock);
    }
    b.insert(b.end(), {'f', 'a', 'c', 't'});
    u32(4), u32(perBlock * uint32_t(blocks));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(dataSize);
    for (int k = 0; k < blocks; ++k) {
        const size_t start = b.size();
        if (microsoft)
            b.insert(b.end(), {0, 64, 0, 0, 0, 0, 0}); // predictor 0, delta 64, two samples of 0
        else
            b.insert(b.end(), {0, 0, 40, 0}); // sample 0, step index 40
        while (b.size() - start < blockAlign) b.push_back(uint8_t(0x71 + 0x10 * (b.size() % 3)));
    }
    return b;
}

// The loudest sample SDL_mixer has mixed since the last reset, by a post-mix hook.
std::atomic<int> loudest{0};
void listen(void*, Uint8* stream, int len) {
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    int peak = loudest.load();
    for (int i = 0; i < len / 2; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    loudest.store(peak);
}
// How loud the mix is over the next `seconds` of the audio device's own (real) time.
int loudnessOver(double seconds) {
    loudest = 0;
    SDL_Delay(Uint32(seconds * 1000));
    return loudest.load();
}

} // namespace

// Background music in ADPCM, which SDL_mixer's music reader does not take: it plays as music all the
// same, with no warning, looped or once, at the music's volume, and effects neither take its channel
// nor stop it.
TEST_F(AudioTest, MusicTheMusicReaderRefusesPlaysFromMemory) {
    const std::string dir = tempDir();
    for (const char* name : {"ms.wav", "ima.wav", "short.wav"}) {
        const std::vector<uint8_t> wav = adpcmWav(name[0] != 'i', name[0] == 's' ? 2 : 200);
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    }
    std::ofstream(dir + "/noise.wav") << "RIFF, but nothing a reader takes";
    FileUtils::instance().setSearchPaths({dir});
    AudioEngine& audio = director().audio();
    audio.playEffect("short.wav"); // opens the device
    SDL_RWops* probe = SDL_RWFromFile((dir + "/ms.wav").c_str(), "rb");
    Mix_Music* streamed = Mix_LoadMUS_RW(probe, 1);
    EXPECT_EQ(streamed, nullptr) << "the music reader has learnt ADPCM: this path is no longer needed";
    if (streamed) Mix_FreeMusic(streamed);
    Mix_SetPostMix(listen, nullptr);

    for (const char* name : {"ms.wav", "ima.wav"}) {
        SCOPED_TRACE(name);
        const int before = warningCount();
        audio.setBackgroundMusicVolume(1);
        audio.playBackgroundMusic(name, true);
        EXPECT_EQ(warningCount(), before);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying());
        EXPECT_GT(loudnessOver(0.15), 1000);
        audio.setBackgroundMusicVolume(0);
        EXPECT_EQ(loudnessOver(0.15), 0) << "the music's volume reaches it";
        audio.setBackgroundMusicVolume(1);
        for (int i = 0; i < 40; ++i) audio.playEffect("short.wav"); // more than there are channels
        audio.stopAllEffects();
        EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "effects leave the music alone";
        audio.stopBackgroundMusic();
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    }

    // About 23 ms of sound: played once it ends, looped it goes on.
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looped" : "once");
        audio.playBackgroundMusic("short.wav", loop);
        ASSERT_TRUE(audio.isBackgroundMusicPlaying());
        SDL_Delay(300);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), loop);
    }
    audio.stopBackgroundMusic();

    const int before = warningCount();
    audio.playBackgroundMusic("noise.wav", true);
    EXPECT_EQ(warningCount(), before + 1) << "neither reader takes it: one warning";
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    Mix_SetPostMix(nullptr, nullptr);
}
