// Audio over SDL's dummy driver: ids, stopping loops, music volume, and the trace of each call.
#include <SDL2/SDL_mixer.h>

#include <fstream>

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
