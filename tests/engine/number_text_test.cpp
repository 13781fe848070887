#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

using namespace engine;

namespace {

struct Case {
    const char* text;
    std::optional<double> expected; // nullopt: refused
};

// The forms std::from_chars took (its general format) and the ones it refused.
const Case kCases[] = {
    {"0", 0.0},
    {"-0.25", -0.25},
    {"1e3", 1000.0},
    {"1E-2", 0.01},
    {"2.", 2.0},
    {".5", 0.5},
    {"-.5", -0.5},
    {"1e+2", 100.0},
    {"0.1", 0.1},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
    {"4.9406564584124654e-324", 4.9406564584124654e-324}, // the smallest subnormal
    {"1e400", std::nullopt},                              // too large
    {"1e-400", std::nullopt},                             // not zero, but rounds to zero
    {"0e-400", 0.0},
    {"", std::nullopt},
    {"-", std::nullopt},
    {".", std::nullopt},
    {"+1", std::nullopt},
    {" 1", std::nullopt},
    {"1 ", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"0x10", std::nullopt},
    {"1,5", std::nullopt},
    {"1.5.2", std::nullopt},
    {"e5", std::nullopt},
};

TEST(ParseDouble, ReadsTheDecimalFormAndRefusesTheRest) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> got = parseDouble(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.expected); // exact: the nearest double, as from_chars gives
        }
    }
}

TEST(ParseDouble, ReadsInfinityAndNanInAnyCase) {
    for (const char* text : {"inf", "INF", "Infinity", "-inf"}) {
        SCOPED_TRACE(text);
        const std::optional<double> got = parseDouble(text);
        ASSERT_TRUE(got);
        EXPECT_TRUE(std::isinf(*got));
        EXPECT_EQ(*got < 0, text[0] == '-');
    }
    for (const char* text : {"nan", "NaN", "-nan", "nan(123)"}) {
        SCOPED_TRACE(text);
        const std::optional<double> got = parseDouble(text);
        ASSERT_TRUE(got);
        EXPECT_TRUE(std::isnan(*got));
    }
    for (const char* text : {"infin", "nan(", "nan(1 2)", "nanx"}) EXPECT_FALSE(parseDouble(text)) << text;
}

// A locale that writes decimals with a comma: an installed one, else de_DE compiled into a folder of
// the test's own from the definitions Debian's locales package holds.
bool selectCommaLocale() {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return true;
    const std::string dir = ::testing::TempDir() + "number_text_locales";
    const std::string command =
        "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

// A player's desktop in many countries writes decimals with a comma; files read the same there.
TEST(ParseDouble, IgnoresTheProcessLocale) {
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_TRUE(selectCommaLocale()) << "cannot select or compile the de_DE locale (localedef, locales)";
    ASSERT_EQ(std::strtod("0,75", nullptr), 0.75); // the locale is the comma one
    EXPECT_EQ(parseDouble("0.75"), std::optional<double>(0.75));
    EXPECT_EQ(parseDouble("-1.5e2"), std::optional<double>(-150.0));
    EXPECT_FALSE(parseDouble("0,75"));
    std::setlocale(LC_NUMERIC, before.c_str());
}

} // namespace
