// What a scripted run's frames cost, read from its trace (the run given --trace-frames): each drawn
// frame's scene, draw calls and main-thread decodes, and the draw-call caps the scenes keep to in play.
#pragma once

#include <string>
#include <vector>

#include "harness/script_run.h"

namespace testing_support {

struct FrameCost {
    double t = 0;
    std::string scene; // the class of the layer drawn
    int drawCalls = 0;
    int mainThreadDecodes = 0;
    std::string breaks; // the trace's object of batch breaks by cause, as written
};

std::vector<FrameCost> frameCosts(const std::string& trace);

// Draw calls a frame of `scene` may take: 20 in the makeup level, 15 in the bride's dress-up, 12 in
// every other scene.
int drawCallCap(const std::string& scene);

// For every scene the run drew: at most 5 % of its frames over the scene's cap, none over 1.5 times it.
void expectDrawCallsWithinCaps(const ScriptRun& run);

} // namespace testing_support
