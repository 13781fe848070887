// The blemish tools: pimples popped once each across pick-ups, hairs plucked once each even while they
// fly off, and the snapshot redraw of the remover's pick-up.
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/levels/spa/spa_fixture.h"

using namespace engine;
using namespace spa;
using spa_testing::SpaTest;

TEST_F(SpaTest, PimplesArePoppedOnceEachAndTheSixthFinishesTheStepAfterARelease) {
    pageTo(7);
    take(kPimpleRemoverItem);
    for (int i = 0; i < 5; ++i) {
        workOn(kPimpleRemoverSlot, view->pimpleTarget(i));
        workOn(kPimpleRemoverSlot, view->pimple(i)); // again, while it bursts
    }
    EXPECT_EQ(view->pimplesPopped(), 5);
    EXPECT_EQ(sounds("Pimple Burst.mp3"), 5);
    EXPECT_EQ(view->pimple(0)->getLocalZOrder(), 4);
    letGoAndWait();
    EXPECT_EQ(view->lastTool(), kPimpleRemover);
    EXPECT_FALSE(view->isDone(kPimplesDone));

    take(kPimpleRemoverItem); // its redraw gives every pimple, even a popped one, opacity 255 again
    move(fingerFor(kPimpleRemoverSlot, kPimples[0]));
    EXPECT_EQ(view->pimplesPopped(), 5);
    workOn(kPimpleRemoverSlot, view->pimpleTarget(5));
    EXPECT_EQ(view->pimplesPopped(), 6);
    EXPECT_TRUE(view->isDone(kPimplesDone));
    EXPECT_FALSE(view->isActive(kPimpleRemoverSlot));
    EXPECT_EQ(completionEffects(), 1);
    seconds(1);
    EXPECT_GT(view->pimple(5)->getPositionX(), 100000) << "faded and gone";
    up();
}

TEST_F(SpaTest, EveryHairIsPluckedOnceEvenWhileItFliesOffAndAllSevenFinishTheStep) {
    pageTo(8);
    take(kTweezerItem);
    Sprite* hair = view->strayHair(1);
    workOn(kTweezerSlot, hair);
    EXPECT_TRUE(view->isHairPlucked(1));
    EXPECT_TRUE(view->strayHairInPlace(1).isDisarmed());
    for (int i = 0; i < 10; ++i) {
        frames(1);
        workOn(kTweezerSlot, hair); // follows it during its flight
    }
    EXPECT_EQ(sounds("Twizzer.mp3"), 1);
    letGoAndWait();

    take(kTweezerItem);
    // Hair 0 is left for last: no tweezer on another hair reaches it (4 and 7 lie close together).
    for (int i = 2; i < kHairCount; ++i) workOn(kTweezerSlot, view->strayHair(i));
    EXPECT_FALSE(view->isDone(kHairsDone));
    EXPECT_FALSE(view->isHairPlucked(0));
    workOn(kTweezerSlot, view->strayHair(0));
    EXPECT_TRUE(view->isDone(kHairsDone));
    EXPECT_EQ(sounds("Twizzer.mp3"), kHairCount);
    EXPECT_EQ(view->lastTool(), kTweezer);
    EXPECT_EQ(completionEffects(), 1);
    up();
}

TEST_F(SpaTest, TakingThePimpleRemoverRedrawsTheFaceAndResetsTheMaskCounters) {
    pageTo(7);
    // What a shower left behind (no way to bring a shower to this page, so put it there).
    view->drop(0)->setVisible(true);
    view->mask(1)->setVisible(true);
    view->mask(1)->setOpacity(100);
    take(kPimpleRemoverItem);
    EXPECT_FALSE(view->drop(0)->isVisible());
    EXPECT_FALSE(view->mask(1)->isVisible());
    EXPECT_EQ(view->mask(1)->getOpacity(), 255);
    EXPECT_EQ(view->pass(1).towelCounter, 100);
    up();
}

namespace {

// A sound file as the mixer plays it: its samples in the opened device's format (16-bit, interleaved).
std::vector<int16_t> decoded(const std::string& file) {
    const std::string path = std::string(ZIRVALO_ASSET_DIR) + "/" + file;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (!chunk) return {};
    const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
    std::vector<int16_t> samples(s, s + chunk->alen / sizeof(int16_t));
    Mix_FreeChunk(chunk);
    return samples;
}

int peakOf(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(int(v)));
    return peak;
}

} // namespace

// A swipe that pops a pimple every frame: one burst a pimple, then the completion's two sounds, as the
// step says; all of them sounding together, over the music at its volume, stay below full scale.
TEST_F(SpaTest, AFastSwipeBurstsEachPimpleOnceAndTheSoundsMixedStayBelowFullScale) {
    pageTo(7);
    take(kPimpleRemoverItem);
    const size_t from = traceLines.size();
    for (int i = 0; i < kPimpleCount; ++i) {
        workOn(kPimpleRemoverSlot, view->pimpleTarget(i));
        frames(1);
    }
    up();
    EXPECT_EQ(sounds("Pimple Burst.mp3"), kPimpleCount) << "one burst a pimple";
    EXPECT_EQ(completionEffects(), 1);
    EXPECT_EQ(ratingSounds(), 1);

    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1) << "the mixer is not open";
    ASSERT_EQ(format, AUDIO_S16SYS);
    std::vector<int32_t> mix;
    int played = 0;
    double first = 0;
    for (size_t i = from; i < traceLines.size(); ++i) {
        const std::string& line = traceLines[i];
        const size_t at = line.find("\"ev\":\"sound\",\"file\":\"");
        if (at == std::string::npos) continue;
        const size_t start = at + 21;
        const std::string file = line.substr(start, line.find('"', start) - start);
        const double t = std::stod(line.substr(line.find("\"t\":") + 4));
        const std::vector<int16_t> samples = decoded(file);
        ASSERT_FALSE(samples.empty()) << file;
        if (played == 0) first = t;
        const size_t begin = static_cast<size_t>(std::lround((t - first) * frequency)) * channels;
        if (mix.size() < begin + samples.size()) mix.resize(begin + samples.size());
        for (size_t k = 0; k < samples.size(); ++k) mix[begin + k] += samples[k];
        ++played;
    }
    EXPECT_EQ(played, kPimpleCount + 2);
    int peak = 0;
    for (int32_t v : mix) peak = std::max(peak, std::abs(v));
    const int music = static_cast<int>(peakOf(decoded("SouthIndianMusic.mp3")) * 0.4);
    EXPECT_LE(peak + music, 32767) << "the effects peak at " << peak << " over the music's " << music;
}
