#include "harness/final_scene_fixture.h"

#include "app/globals.h"
#include "engine/random.h"
#include "levels/final/ready_view.h"

namespace testing_support {

const char* const FinalSceneTest::kBackgroundPictures[4] = {"dressupbg.png", "ex_bg_1.png", "ex_bg_2.png",
                                                            "ex_bg_3.png"};

engine::Image FinalSceneTest::finalScene(const std::function<void()>& look, int background, double after,
                                         const std::function<void(ReadyView&)>& change) {
    resetGlobals();
    I5Height = 80; // as the binary leaves it once past its first scene
    look();
    engine::seedRandom(3);
    ReadyView* view = openScene<ReadyView>();
    if (!view) return {};
    // Set by name, as the player would see it, rather than through the button under test.
    if (background > 1) view->background()->setTexture(kBackgroundPictures[background - 1]);
    seconds(after);
    if (change) change(*view);
    return render();
}

} // namespace testing_support
