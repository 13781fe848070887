// Compiled with the engine's include path and nothing else, as an engine source is compiled. The engine
// header must resolve and the game header must not: the test passes only when the build stops at the
// second include (tests/CMakeLists.txt).
#include "engine/log.h"

#include "app/globals.h"
