// Settings: defaults, the settings file over them, the flags over both.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/settings.h"

namespace {

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { saved = settings(); }
    void TearDown() override { overrideSettingsForTesting(saved); }
    std::string writeFile(const std::string& text) {
        const auto path =
            std::filesystem::temp_directory_path() / ("zirvalo-settings-" + std::to_string(::getpid()));
        std::ofstream(path) << text;
        return path.string();
    }
    Settings saved;
};

} // namespace

TEST_F(SettingsTest, DefaultsAskForNoPromotion) {
    EXPECT_TRUE(settings().promoEndpoint.empty());
    EXPECT_EQ(settings().storeLink.rfind("https://", 0), 0u);
    EXPECT_FALSE(settings().hostClassPath.empty());
}

TEST_F(SettingsTest, TheFileOverridesTheDefaultsAndTheFlagsOverrideTheFile) {
    const std::string file = writeFile("# a comment\n"
                                       "promo-endpoint = http://127.0.0.1:8080\n"
                                       "  store-link=https://store.example/app#reviews  \n"
                                       "\n"
                                       "java-class-path = /opt/zirvalo/java\n"
                                       "colour = blue\n"
                                       "no equals sign here\n");
    const std::string hostBefore = settings().hostClassPath;
    ASSERT_TRUE(loadSettingsFile(file));
    EXPECT_EQ(settings().promoEndpoint, "http://127.0.0.1:8080");
    EXPECT_EQ(settings().storeLink, "https://store.example/app#reviews") << "a '#' inside a value stays";
    EXPECT_EQ(settings().hostClassPath, hostBefore) << "not in the file: the default";
    EXPECT_EQ(settings().javaClassPath, "/opt/zirvalo/java");

    EXPECT_TRUE(applySettingFlag("--promo-endpoint", "http://promo.example"));
    EXPECT_TRUE(applySettingFlag("--probe-url", "http://probe.example"));
    EXPECT_FALSE(applySettingFlag("--colour", "red"));
    EXPECT_FALSE(applySettingFlag("promo-endpoint", "x")) << "flags start with --";
    EXPECT_EQ(settings().promoEndpoint, "http://promo.example");
    EXPECT_EQ(settings().probeUrl, "http://probe.example");
    std::filesystem::remove(file);
}

TEST_F(SettingsTest, AMissingFileChangesNothing) {
    const Settings before = settings();
    EXPECT_TRUE(loadSettingsFile("/nonexistent/zirvalo/settings.conf"));
    EXPECT_TRUE(loadSettingsFile(""));
    EXPECT_EQ(settings().storeLink, before.storeLink);
    EXPECT_EQ(settings().promoEndpoint, before.promoEndpoint);
}

TEST_F(SettingsTest, ABadValueIsReportedWithFileLineAndNameAndTheDefaultStays) {
    const Settings before = settings();
    const struct {
        const char* line;
        std::string Settings::*field;
        const char* wanted; // part of the one warning; "" for a value that is taken
    } cases[] = {
        {"promo-endpoint = garbage", &Settings::promoEndpoint, "promo-endpoint wants a scheme and host"},
        {"promo-endpoint = http://promo.example/kivgame", &Settings::promoEndpoint, "promo-endpoint wants"},
        {"promo-endpoint = ftp://promo.example", &Settings::promoEndpoint, "promo-endpoint wants"},
        {"promo-endpoint = http://127.0.0.1:99999", &Settings::promoEndpoint, "promo-endpoint wants"},
        {"promo-endpoint = http://", &Settings::promoEndpoint, "promo-endpoint wants"},
        {"store-link = play.google.com/store", &Settings::storeLink,
         "store-link wants an http or https address"},
        {"store-link =", &Settings::storeLink, "store-link wants"},
        {"store-link = https://store.example/a b", &Settings::storeLink, "store-link wants"},
        {"probe-url = javascript:alert(1)", &Settings::probeUrl, "probe-url wants"},
        {"more-games-link = file:///etc/passwd", &Settings::moreGamesLink, "more-games-link wants"},
        {"host-class = org.quellora.zirvalo.AppActivity", &Settings::hostClassPath, "host-class wants"},
        {"host-class = org//AppActivity", &Settings::hostClassPath, "host-class wants"},
        {"host-class = 9org/AppActivity", &Settings::hostClassPath, "host-class wants"},
        {"promo-endpoint = http://127.0.0.1:8080", &Settings::promoEndpoint, ""},
        {"promo-endpoint = HTTPS://[::1]:8443/", &Settings::promoEndpoint, ""},
        {"promo-endpoint =", &Settings::promoEndpoint, ""},
        {"more-games-link =", &Settings::moreGamesLink, ""},
        {"store-link = https://store.example/app?id=1#reviews", &Settings::storeLink, ""},
        {"host-class = org/example/Host$Inner2", &Settings::hostClassPath, ""},
        {"java-class-path = /opt/zirvalo/java:/opt/jars/x.jar", &Settings::javaClassPath, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        overrideSettingsForTesting(before);
        ::testing::internal::CaptureStderr();
        loadSettingsText(std::string("# first line\n") + c.line + "\n", "my.conf");
        const std::string said = ::testing::internal::GetCapturedStderr();
        const std::string line = c.line;
        const std::string value = line.substr(line.find('=') + 1);
        if (*c.wanted) {
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
            EXPECT_NE(said.find("my.conf:2: "), std::string::npos) << said;
            EXPECT_NE(said.find(c.wanted), std::string::npos) << said;
            EXPECT_NE(said.find("using its default, \"" + before.*(c.field) + "\""), std::string::npos)
                << said;
            EXPECT_EQ(settings().*(c.field), before.*(c.field));
        } else {
            EXPECT_EQ(said, "");
            EXPECT_EQ(settings().*(c.field), value.substr(value.find_first_not_of(' ') == std::string::npos
                                                              ? value.size()
                                                              : value.find_first_not_of(' ')));
        }
    }
}

TEST_F(SettingsTest, AMistypedKeyIsSkippedWithTheNearestSettingName) {
    const Settings before = settings();
    const struct {
        const char* line;
        const char* said;
    } cases[] = {
        {"promo-endpiont = http://127.0.0.1:8080", "did you mean promo-endpoint?"},
        {"store_link = https://store.example", "did you mean store-link?"},
        {"Host-Class = org/example/Host", "did you mean host-class?"},
        {"javaclasspath = /opt", "did you mean java-class-path?"},
        {"colour = blue",
         "(the settings: store-link, more-games-link, host-class, promo-endpoint, probe-url, "
         "java-class-path)"},
        {"no equals sign here", "not a \"key = value\" line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ::testing::internal::CaptureStderr();
        loadSettingsText(std::string(c.line) + "\n", "my.conf");
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("my.conf:1: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    EXPECT_EQ(settings().promoEndpoint, before.promoEndpoint);
    EXPECT_EQ(settings().storeLink, before.storeLink);
    EXPECT_EQ(settings().hostClassPath, before.hostClassPath);
}

TEST_F(SettingsTest, ASettingFlagWithABadValueIsRefusedAndAGoodOneTaken) {
    EXPECT_NE(settingFlagProblem("--promo-endpoint", "garbage").find("--promo-endpoint wants"),
              std::string::npos);
    EXPECT_NE(settingFlagProblem("--store-link", "").find("--store-link wants"), std::string::npos);
    EXPECT_EQ(settingFlagProblem("--promo-endpoint", "http://127.0.0.1:8080"), "");
    EXPECT_EQ(settingFlagProblem("--promo-endpoint", ""), "");
}
