// Compiled with the game's include path and nothing else, as a game source is compiled. The game header
// must resolve and a file of tools/ must not: the test passes only when the build stops at the second
// include (tests/boundary/CMakeLists.txt).
#include "app/globals.h"

#include "tools/install-deps.sh"
