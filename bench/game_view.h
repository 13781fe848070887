// The headless window the scene benchmarks share: offscreen video, dummy audio, the design size and the
// launch globals a played game would have, opened once per process.
#pragma once

// False when no GL context could be made.
bool openGameView();
