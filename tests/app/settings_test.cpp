// Settings: defaults, the settings file over them, the flags over both.
#include <gtest/gtest.h>

#include <unistd.h>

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
