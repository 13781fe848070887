// The engine's workers without threads, as the web build runs them: this whole program uses the
// main-thread form. Pictures are decoded a few a frame and still all ready by the end of the loading
// screen; photos are written between frames; no worker thread is ever started.
#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>

#include "app/globals.h"
#include "engine/texture_preparer.h"
#include "engine/work_mode.h"
#include "harness/game_fixture.h"
#include "shell/loading_screen.h"

using namespace engine;
using testing_support::GameTest;

namespace {

// Before main: every worker of this program is made in this mode.
const bool kSliced = (setWorkMode(WorkMode::MainThreadSlices), true);

size_t threadCount() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

class WorkSlicesTest : public GameTest {
  protected:
    TextureCache& cache() { return director().textureCache(); }

    // Small pictures on disk, opened as the texture cache opens them.
    std::vector<std::pair<std::string, RWopsPtr>> pictures(const std::vector<std::string>& names) {
        const std::string dir = tempDir();
        Image img;
        img.width = img.height = 8;
        img.pixels.assign(8 * 8 * 4, 180);
        std::vector<std::pair<std::string, RWopsPtr>> files;
        for (const std::string& name : names) {
            EXPECT_TRUE(savePng(dir + "/" + name, img));
            files.emplace_back(name, RWopsPtr(SDL_RWFromFile((dir + "/" + name).c_str(), "rb")));
        }
        return files;
    }
};

TEST_F(WorkSlicesTest, ASliceDecodesAtLeastOnePictureAndNoMoreThanItsBudget) {
    ASSERT_TRUE(kSliced);
    TexturePreparer preparer;
    const size_t threads = threadCount();
    preparer.prepare(pictures({"a.png", "b.png", "c.png", "d.png"}));
    EXPECT_FALSE(preparer.nextDone()) << "nothing is decoded outside a slice";
    EXPECT_TRUE(preparer.busy());

    preparer.runSlice(0); // a budget already spent: one picture all the same
    auto first = preparer.nextDone();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->file, "a.png");
    EXPECT_EQ(first->picture.width, 8);
    EXPECT_FALSE(preparer.nextDone());

    // A file still queued is handed back to the caller to read itself; one done is taken whole.
    EXPECT_FALSE(preparer.take("b.png"));
    preparer.runSlice(0);
    auto c = preparer.take("c.png");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->readable);

    preparer.runSlice(10);
    auto d = preparer.nextDone();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->file, "d.png");
    EXPECT_FALSE(preparer.busy());
    EXPECT_EQ(threadCount(), threads);

    // Cancelled before its slice: nothing of it comes back.
    preparer.prepare(pictures({"e.png"}));
    preparer.cancel();
    preparer.runSlice(10);
    EXPECT_FALSE(preparer.nextDone());
    EXPECT_FALSE(preparer.busy());
}

TEST_F(WorkSlicesTest, TheLoadingScreenStillPreparesTheWholeNextScene) {
    director().endAllScenes();
    cache().removeAll();
    const size_t threads = threadCount();
    LevelNo = 6;
    director().runWithScene(LoadingScreen::createScene());
    frames(6);
    EXPECT_TRUE(cache().preparing());
    const int decodes = cache().mainThreadDecodes();
    const double waited = runUntilScene("ReadyView", 12);
    EXPECT_GE(waited, 7.0) << "the count keeps its pace";
    EXPECT_EQ(cache().mainThreadDecodes(), decodes) << "every picture was ready before the build";
    EXPECT_EQ(threadCount(), threads) << "no worker thread started";
}

TEST_F(WorkSlicesTest, APhotoIsWrittenBetweenFramesAndAnsweredOnTheNext) {
    const std::string file = tempDir() + "/photo.png";
    auto photo = std::make_shared<Image>();
    photo->width = photo->height = 16;
    photo->pixels.assign(16 * 16 * 4, 90);
    int answers = 0;
    bool written = false;
    ImageWriter& writer = director().imageWriter();
    const size_t threads = threadCount();

    writer.setHeld(true);
    writer.savePng(file, photo, [&](bool ok) { ++answers, written = ok; });
    frames(3);
    EXPECT_FALSE(std::filesystem::exists(file)) << "a held writer starts nothing";
    writer.setHeld(false);
    frames(1);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(answers, 0) << "the answer waits for the next step";
    frames(1);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(written);
    EXPECT_EQ(loadImageFile(file).width, 16);

    // A file that cannot be written is answered as failed, once.
    writer.savePng(tempDir() + "/no/such/dir/photo.png", photo, [&](bool ok) { ++answers, written = ok; });
    frames(2);
    EXPECT_EQ(answers, 2);
    EXPECT_FALSE(written);
    EXPECT_EQ(threadCount(), threads);
}

} // namespace
