#include "common/dressup_level_end.h"

#include "app/globals.h"
#include "common/completion_flowers.h"
#include "common/design_space.h"
#include "common/sound.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "shell/loading_screen.h"

using namespace engine;

namespace {
constexpr double kLoadingFadeSeconds = 0.5;
} // namespace

bool runNextLevelSequence(SettingsPanel& panel, OpacityLatch nextAvailable, Node& background, int nextLevel,
                          std::function<void()> firstCallback) {
    if (!nextAvailable.isArmed()) return false;
    playSound("UseDress.mp3");
    playSound("rating_welldone_sound6.mp3");
    panel.TapSound();
    if (Node* scene = background.getParent())
        addCompletionFlowers(*scene, panel.sx(), panel.sy(), kCompletionFlowersZ);
    nextAvailable.disarm();
    panel.endLevel();
    const float m = panel.m();
    nextAvailable.node()->runAction(
        sequence(scaleTo(0.1, m * kPressScale), scaleTo(0.1, m), delay(0.5), scaleTo(0, 0)));
    LevelNo = nextLevel;
    background.runAction(sequence(delay(1.0), callFunc([cb = std::move(firstCallback)] {
                                      if (cb) cb();
                                  }),
                                  callFunc([nextLevel] {
                                      LevelNo = nextLevel;
                                      Director::instance().replaceScene(LoadingScreen::createScene(),
                                                                        Fade{kLoadingFadeSeconds});
                                  })));
    return true;
}
