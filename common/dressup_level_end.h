// The dress-ups' level end: the bride's and the groom's next button both end their level this way.
#pragma once

#include <functional>

#include "common/opacity_latch.h"
#include "common/settings_panel.h"
#include "engine/node.h"

// The dress-ups' next-level sequence: acts once, while `nextAvailable` is armed, and disarms it.
// Plays the sounds, the completion flowers, sets LevelNo and, 1 s later, runs `firstCallback` (may be
// empty), sets LevelNo again (the go-home popup may have written 7 meanwhile, and its no lets the level
// end here) and opens the loading screen with a 0.5 s fade. Restart is ignored from the tap on. Answers
// whether it acted.
bool runNextLevelSequence(SettingsPanel& panel, OpacityLatch nextAvailable, engine::Node& background,
                          int nextLevel, std::function<void()> firstCallback);
