// Reading the asset pack through SDL's RWops: the search path, refusals, and the loaders built on it.
#include <SDL2/SDL_mixer.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "harness/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// FileUtils is a single instance shared by all tests, so the search path a test sets must be put
// back or the tests after it would look for their assets in the wrong place.
class FileUtilsTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Saved after the base set-up, so that whatever path it leaves in force is the one
        // restored.
        saved = FileUtils::instance().searchPaths();
    }
    void TearDown() override {
        // Restored before the base tear-down, in the reverse order of SetUp.
        FileUtils::instance().setSearchPaths(saved);
        EngineTest::TearDown();
    }
    // Creates the parent directories first, so that a name such as "sub/inner.txt" can be written
    // directly.
    static void write(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    std::vector<std::string> saved;
};

} // namespace

TEST_F(FileUtilsTest, AssetsAreFoundAlongTheSearchPathAndClimbingOutIsRefused) {
    namespace fs = std::filesystem;
    const fs::path root = tempDir(), first = root / "first", second = root / "second";
    write(first / "both.txt", "first");
    write(second / "both.txt", "second");
    write(second / "only_second.txt", "only in the second");
    write(second / "sub/inner.txt", "inner");
    write(second / "shadow.txt", "the file");
    fs::create_directories(first / "shadow.txt"); // a directory of the same name earlier on the path
    write(first / "empty.txt", "");
    // Makes "../first/outside.txt" the name of a file that really exists, so its refusal below is
    // due to the climbing and not to a missing file.
    write(first / "outside.txt", "outside");
    FileUtils& files = FileUtils::instance();
    files.setSearchPaths({first.string(), second.string()});

    // An empty optional means there is no such asset, while an empty string is a real file with
    // nothing in it; the cases keep the two apart.
    const struct {
        std::string name;
        std::optional<std::string> expected;
    } cases[] = {
        {"both.txt", "first"},
        {"only_second.txt", "only in the second"},
        {"sub/inner.txt", "inner"},
        {"shadow.txt", "the file"},
        {"empty.txt", ""},
        {(second / "both.txt").string(), "second"}, // absolute names pass through
        {"missing.txt", std::nullopt},
        {"", std::nullopt},
        {"sub", std::nullopt}, // a directory is not an asset
        {"sub/../both.txt", std::nullopt},
        {"../" + first.filename().string() + "/outside.txt", std::nullopt},
        {(second / "missing.txt").string(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(files.readText(c.name), c.expected);
        // Both calls must agree, also for the empty file, which counts as present.
        EXPECT_EQ(files.hasAsset(c.name), c.expected.has_value());
    }
}

TEST_F(FileUtilsTest, ReadAllTakesWhatIsLeftOfAStreamOfKnownOrUnknownSize) {
    const char text[] = "0123456789";
    // Ten bytes, leaving out the terminating zero of the array.
    RWopsPtr known(SDL_RWFromConstMem(text, 10));
    ASSERT_TRUE(known);
    // Reading starts at the current position and not at the beginning, so the first four digits
    // are missing from the result.
    SDL_RWseek(known.get(), 4, RW_SEEK_SET);
    EXPECT_EQ(FileUtils::readAll(known.get()), (std::vector<uint8_t>{'4', '5', '6', '7', '8', '9'}));

    // A stream that cannot tell its size (a pipe, a compressed package entry) is read to its end.
    RWopsPtr unknown(SDL_AllocRW());
    ASSERT_TRUE(unknown);
    struct Source {
        size_t left = 200000; // more than one chunk
    } source;
    // The stream only borrows `source`, which lives in this function; the close callback below
    // frees the stream and leaves it alone.
    unknown->hidden.unknown.data1 = &source;
    unknown->size = [](SDL_RWops*) -> Sint64 { return -1; };
    unknown->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    // SDL's read answers in whole items, not bytes: the bytes available are divided by the item
    // size. Once `left` is 0 it returns 0, which is how the reader learns of the end.
    unknown->read = [](SDL_RWops* rw, void* out, size_t size, size_t count) -> size_t {
        auto* s = static_cast<Source*>(rw->hidden.unknown.data1);
        const size_t n = std::min(s->left, size * count) / size;
        std::memset(out, 'x', n * size);
        s->left -= n * size;
        return n;
    };
    unknown->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    // A stream from SDL_AllocRW has to be released by its own close callback.
    unknown->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    const auto all = FileUtils::readAll(unknown.get());
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 200000u);
    EXPECT_EQ(FileUtils::readAll(nullptr), std::nullopt);
}

// Pictures, sounds and music are all read through the same streams: each loads from a search directory
// and a missing one gives nothing.
TEST_F(FileUtilsTest, PicturesSoundsAndMusicLoadThroughTheAssetStreams) {
    FileUtils& files = FileUtils::instance();
    // With nothing in the first directory, a load succeeds only if its loader goes on along the
    // search path.
    files.setSearchPaths({tempDir(), ZIRVALO_ASSET_DIR}); // the first holds nothing
    EXPECT_NE(director().textureCache().addImage("HandIndication.png"), nullptr);
    EXPECT_EQ(director().textureCache().addImage("no_such_picture_here.png"), nullptr);

    AudioEngine& audio = director().audio();
    const int tap = audio.playEffect("tapbutton.mp3", false);
    EXPECT_TRUE(audio.isEffectPlaying(tap)) << "a decoded effect has a channel";
    // A missing sound still answers an id, one that is not playing.
    EXPECT_FALSE(audio.isEffectPlaying(audio.playEffect("no_such_sound_here.mp3", false)));
    audio.stopAllEffects();

    audio.playBackgroundMusic("SouthIndianMusic.mp3", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // A failed load does not leave the old tune running: the music that was playing a line earlier
    // has stopped.
    audio.playBackgroundMusic("no_such_music_here.mp3", true);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    audio.stopBackgroundMusic();
}
