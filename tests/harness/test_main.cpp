// The entry point of every test program. It settles the environment first, so that a test program
// behaves the same run by ctest or by hand, and the game binaries the end-to-end tests start inherit it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/harness/headless_environment.h"
#include "app/sanitizer_defaults.h"

int main(int argc, char** argv) {
    setHeadlessTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
