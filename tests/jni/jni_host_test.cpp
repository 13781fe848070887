// The host reached through JNI, against a real JVM started in this process: small Java hosts
// (tests/jni/java) compiled by the build record what reaches them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "app/platform_bridge.h"
#include "app/settings.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "harness/script_run.h"

#if ZIRVALO_TEST_JDK
#include "engine/jni/java_vm.h"
#include "engine/jni/jni_host.h"
#endif

namespace {

namespace fs = std::filesystem;

#if ZIRVALO_TEST_JDK

using engine::jni::JniHost;

// The one VM of this process (a process can start only one), with JNI's own checks on and a small heap,
// so that references a call failed to release soon exhaust it.
JavaVM* testVm() {
    static JavaVM* vm = [] {
        std::string error;
        JavaVM* started =
            engine::jni::startJavaVm(ZIRVALO_JAVA_TEST_CLASSES, {"-Xcheck:jni", "-Xmx16m"}, error);
        if (!started) ADD_FAILURE() << error;
        return started;
    }();
    return vm;
}

JNIEnv* env() {
    void* e = nullptr;
    testVm()->GetEnv(&e, JNI_VERSION_1_6);
    return static_cast<JNIEnv*>(e);
}

// The journal lines the Java hosts wrote since the last call, decoded by Java as standard UTF-8.
std::vector<std::string> takeJournal() {
    JNIEnv* e = env();
    jclass journal = e->FindClass("zirvalo/test/Journal");
    jmethodID take = journal ? e->GetStaticMethodID(journal, "take", "()[B") : nullptr;
    if (!take) {
        e->ExceptionClear();
        ADD_FAILURE() << "no zirvalo/test/Journal.take";
        return {};
    }
    auto bytes = static_cast<jbyteArray>(e->CallStaticObjectMethod(journal, take));
    if (e->ExceptionCheck() || !bytes) {
        e->ExceptionClear();
        ADD_FAILURE() << "zirvalo/test/Journal.take failed";
        return {};
    }
    std::string all(static_cast<size_t>(e->GetArrayLength(bytes)), '\0');
    e->GetByteArrayRegion(bytes, 0, static_cast<jsize>(all.size()), reinterpret_cast<jbyte*>(all.data()));
    e->DeleteLocalRef(bytes);
    e->DeleteLocalRef(journal);
    std::vector<std::string> lines;
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class JniHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(testVm(), nullptr);
        takeJournal();
        savedSettings = settings();
        resetGlobals();
    }
    void TearDown() override {
        engine::setHostActivity(nullptr);
        overrideSettingsForTesting(savedSettings);
        EXPECT_FALSE(env()->ExceptionCheck()) << "no exception may be left pending";
    }
    Settings savedSettings;
};

#endif

} // namespace

#if ZIRVALO_TEST_JDK

TEST_F(JniHostTest, EveryOperationReachesItsJavaMethodInOrderWithItsArguments) {
    JniHost host(testVm(), "zirvalo/test/RecordingHost");
    ASSERT_TRUE(host.hasClass());
    engine::setHostActivity(&host);
    Settings s = settings();
    s.hostClassPath = "zirvalo/test/RecordingHost";
    s.storeLink = "https://store.example/app?id=zirvalo&ref=çay";
    overrideSettingsForTesting(s);
    // A writable directory with a two-byte, a three-byte and a four-byte character (outside the Basic
    // Multilingual Plane) in its name.
    const fs::path dir = fs::temp_directory_path() / "zirvalo-jni-Fotoğraf-写真-📷";
    engine::FileUtils::instance().setWritablePath(dir.string());

    const struct {
        void (*operation)();
        std::string expected;
    } cases[] = {
        {&kivShowMoreGames, "showMoreGames()"},
        {&kivShowBannerAds, "showBanner()"},
        {&kivShowRectBannerAds, "showRectangleBanner()"},
        {&kivShowInterstitialAds, "showInterstitial()"},
        {&kivShowApplovinVideoAds, "showApplovinVedioAds()"},
        {&kivShowPopupAds, "showPopupAds()"},
        {&kivExitByBackKey, "exitByBackKey()"},
        {[] { SNAP = 3, kivShowShare(); }, "Share(Zirvalo|https://store.example/app?id=zirvalo&ref=çay|||" +
                                               dir.string() + "/screenshot3.png)"},
        {&kivShowMoreGames, "showMoreGames()"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        c.operation();
        expected.push_back(c.expected);
    }
    EXPECT_EQ(takeJournal(), expected);
    fs::remove_all(dir);
}

TEST_F(JniHostTest, MissingClassesAndMethodsDoNothingAndAThrowingMethodSpoilsNoLaterCall) {
    const int warningsAtStart = engine::warningCount();
    JniHost missing(testVm(), "zirvalo/test/NoSuchHost");
    EXPECT_FALSE(missing.hasClass());
    EXPECT_EQ(engine::warningCount() - warningsAtStart, 1) << "one warning for the missing class";
    JniHost partial(testVm(), "zirvalo/test/PartialHost");
    ASSERT_TRUE(partial.hasClass());

    const struct {
        const char* what;
        JniHost* host;
        std::string classPath; // "" for the host's own
        const char* method;
        std::vector<std::string> args;
        bool reached;
        std::vector<std::string> journal;
        int newWarnings;
    } cases[] = {
        {"class not found", &missing, "", "showMoreGames", {}, false, {}, 0},
        {"no such method", &partial, "", "showInterstitial", {}, false, {}, 1},
        {"the same missing method again", &partial, "", "showInterstitial", {}, false, {}, 0},
        {"Share with other arguments",
         &partial,
         "",
         "Share",
         {"Zirvalo", "l", "", "", "/p.png"},
         false,
         {},
         1},
        {"an instance method of that name", &partial, "", "showPopupAds", {}, false, {}, 1},
        {"a method that throws", &partial, "", "showBanner", {}, false, {}, 1},
        {"the next call", &partial, "", "showMoreGames", {}, true, {"showMoreGames()"}, 0},
        {"the throwing method again", &partial, "", "showBanner", {}, false, {}, 0},
        {"and the next call again", &partial, "", "showMoreGames", {}, true, {"showMoreGames()"}, 0},
        {"another class than the host's",
         &partial,
         "zirvalo/test/RecordingHost",
         "showMoreGames",
         {},
         false,
         {},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int warningsBefore = engine::warningCount();
        const std::string classPath = c.classPath.empty() ? c.host->classPath() : c.classPath;
        EXPECT_EQ(c.host->callStaticMethod(classPath, c.method, c.args), c.reached);
        EXPECT_FALSE(env()->ExceptionCheck());
        EXPECT_EQ(takeJournal(), c.journal);
        EXPECT_EQ(engine::warningCount() - warningsBefore, c.newWarnings);
    }
}

TEST_F(JniHostTest, AThreadTheVmDoesNotKnowIsAttachedForTheCallAndLeftAsItWas) {
    JniHost host(testVm(), "zirvalo/test/RecordingHost");
    bool reached = false;
    jint before = JNI_OK, after = JNI_OK;
    std::thread worker([&] {
        void* e = nullptr;
        before = testVm()->GetEnv(&e, JNI_VERSION_1_6);
        reached = host.callStaticMethod("zirvalo/test/RecordingHost", "Share", {"a", "b", "", "", "ü"});
        after = testVm()->GetEnv(&e, JNI_VERSION_1_6);
    });
    worker.join();
    EXPECT_EQ(before, JNI_EDETACHED);
    EXPECT_TRUE(reached);
    EXPECT_EQ(after, JNI_EDETACHED);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Share(a|b|||ü)"}));
}

// This thread made the VM and stays attached, so only releasing each call's strings keeps them from
// piling up: 200 calls hand over 64 MB of strings to a VM of 16 MB.
TEST_F(JniHostTest, TheStringsOfACallAreReleasedWhenItReturns) {
    JniHost host(testVm(), "zirvalo/test/SinkHost");
    const std::string big(64 * 1024, 'x');
    const std::vector<std::string> args(5, big);
    int reached = 0;
    for (int i = 0; i < 200; ++i) reached += host.callStaticMethod("zirvalo/test/SinkHost", "Share", args);
    EXPECT_EQ(reached, 200);
}

// The real binary, with the Java host on its command line, plays from launch to the home screen's
// more-games button and back key; the Java side writes what reached it.
TEST(JniGameRun, TheGameReachesTheJavaHostClassNamedOnItsCommandLine) {
    const fs::path journal =
        fs::temp_directory_path() / ("zirvalo-jni-journal-" + std::to_string(::getpid()));
    fs::remove(journal);
    testing_support::ScriptRun run("tests/jni/java_host.script", 1,
                                   "--java-class-path '" ZIRVALO_JAVA_TEST_CLASSES
                                   "' --host-class zirvalo/test/RecordingHost",
                                   testing_support::Launch{{{"ZIRVALO_HOST_JOURNAL", journal.string()}}});
    ASSERT_TRUE(run.succeeded()) << run.command();
    std::stringstream text;
    text << std::ifstream(journal).rdbuf();
    fs::remove(journal);
    EXPECT_EQ(text.str(), "showPopupAds()\nshowMoreGames()\nexitByBackKey()\n");
    EXPECT_EQ(run.count("\"ev\":\"host\""), 3u) << "every call is traced as well";
}

TEST(JniGameRun, AHostClassThatCannotBeFoundGivesOneWarningAndTheGamePlaysOn) {
    testing_support::ScriptRun run("tests/jni/java_host.script", 1,
                                   "--java-class-path '" ZIRVALO_JAVA_TEST_CLASSES
                                   "' --host-class zirvalo/test/NoSuchHost");
    ASSERT_TRUE(run.succeeded()) << run.command();
    const std::string& text = run.errors();
    const size_t first = text.find("zirvalo/test/NoSuchHost not found");
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.find("zirvalo/test/NoSuchHost not found", first + 1), std::string::npos) << text;
    EXPECT_NE(run.scene("HelloWorld"), std::string::npos) << "the game went on to the home screen";
}

#else

TEST(JniHostTest, NeedsAJdk) {
    GTEST_SKIP() << "no JDK was found when this was built (install default-jdk-headless)";
}

#endif
