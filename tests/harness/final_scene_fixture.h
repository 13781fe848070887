// A game test that renders the final scene itself, to hold a script run's shot of it against: the scene
// opened fresh over a look set in the globals, with one of its backgrounds, drawn a while after it came
// in. Its particle effects start from the same seed every time, so two renderings differ only in what
// their looks or backgrounds do.
#pragma once

#include <functional>

#include "engine/image.h"
#include "harness/game_fixture.h"

class ReadyView;

namespace testing_support {

class FinalSceneTest : public GameTest {
  protected:
    // The four backgrounds, in the order the change-background button shows them.
    static const char* const kBackgroundPictures[4];

    // `look` sets globals over their starting values; `background` is 1 to 4; `after` is the time
    // run after the scene's first frame, and `change` is done to the scene just before the drawing.
    engine::Image finalScene(const std::function<void()>& look, int background = 1, double after = 2,
                             const std::function<void(ReadyView&)>& change = {});
};

} // namespace testing_support
