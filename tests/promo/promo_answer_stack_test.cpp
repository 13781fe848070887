// The promotion answer comes off the network: an answer nested as deep as its 64 KiB allow must not
// overflow the stack of the thread that runs the game. The real binary, on a 1 MiB stack (a usual size
// for the thread that runs a game on a phone), against a loopback promotion server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "harness/script_run.h"
#include "promo_server.h"

namespace {

const std::string kQueryPath = "/kivgame/index.php/json/get_assigned_game_ads";

TEST(PromoAnswerOnASmallStack, DeeplyNestedAnswerLeavesTheHomeScreenRunningWithoutAnIcon) {
    ::setenv("no_proxy", "127.0.0.1", 1);
    promotest::PromoServer server;
    ASSERT_TRUE(server.listening());
    constexpr size_t kDepth = 32000; // about 2.5 MB of stack for a recursive parser
    const std::string nested = R"({"data":)" + std::string(kDepth, '[') + std::string(kDepth, ']') + "}";
    ASSERT_LT(nested.size(), size_t(64) << 10) << "within what the client accepts";
    server.setRoute(kQueryPath, {200, nested});
    server.setRoute("/icon.png", {200, "never asked for"});
    server.setRoute("/probe", {200, "online"});

    testing_support::Launch launch;
    launch.stackBytes = size_t(1) << 20;
    const testing_support::ScriptRun run(
        "tests/promo/home_screen_a_while.script", 1,
        "--promo-endpoint " + server.base() + " --probe-url " + server.url("/probe"), launch);
    EXPECT_TRUE(run.succeeded()) << run.command() << "\n" << run.errors();
    EXPECT_NE(run.scene("HelloWorld"), std::string::npos) << run.trace();
    EXPECT_EQ(server.count(kQueryPath), 1);
    EXPECT_NE(run.errors().find("promotion answer lacks data[0]"), std::string::npos)
        << "the answer was read and refused:\n"
        << run.errors();
    EXPECT_EQ(server.count("/icon.png"), 0);
    EXPECT_EQ(server.count("/probe"), 0);
}

} // namespace
