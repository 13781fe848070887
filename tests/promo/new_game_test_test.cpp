// The promotion icon against a real loopback server: the fetch, the icon it builds, the tap, every way a
// fetch ends without an icon, and answers that arrive after the node or its screen is gone.
#include "promo/new_game_test.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include "app/settings.h"
#include "engine/engine.h"
#include "engine/host.h"
#include "engine/http/http_client.h"
#include "engine/http/test_http_server.h"
#include "harness/engine_fixture.h"
#include "promo_server.h"
#include "shell/hello_world.h"
#include "shell/level_screen.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

const std::string kQueryPath = "/kivgame/index.php/json/get_assigned_game_ads";
const std::string kQueryTarget = kQueryPath + "?current_game=com.quellora.zirvalo";
const std::string kIconPath = "/icon.png";
const std::string kProbePath = "/probe";
constexpr int kIconSide = 40;
const Color4B kIconColor{0, 200, 0, 255};

class RecordingHost : public HostActivity {
  public:
    bool callStaticMethod(const std::string&, const std::string&, const std::vector<std::string>&) override {
        return true;
    }
    void openUrl(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

std::string answer(const std::string& appUrl, const std::string& appIcon, const std::string& id) {
    return R"({"status":1,"data":[{"app_url":")" + appUrl + R"(","app_icon":")" + appIcon + R"(","id":")" +
           id +
           R"("},{"app_url":"http://second.example/","app_icon":"http://second.example/i.png","id":"9"}]})";
}

std::string pngOf(int w, int h, Color4B c) {
    Image image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < w * h; ++i) image.pixels.insert(image.pixels.end(), {c.r, c.g, c.b, c.a});
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(encodePng(image, bytes));
    return std::string(bytes.begin(), bytes.end());
}

// A clear picture that announces `side` x `side` pixels in a few hundred kilobytes: what a hostile or
// broken promotion server can send to make the game ask for a huge allocation.
std::string clearPngOfSide(uint32_t side) {
    auto be32 = [](std::string& out, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) out += char(v >> s);
    };
    auto chunk = [&](std::string& out, const char* type, const std::string& body) {
        be32(out, uint32_t(body.size()));
        const std::string typed = std::string(type, 4) + body;
        out += typed;
        be32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
    };
    std::string ihdr;
    be32(ihdr, side);
    be32(ihdr, side);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5); // RGBA8
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15, 9, Z_RLE), Z_OK);
    const std::vector<Bytef> row(size_t(side) * 4 + 1, 0); // filter byte, then clear pixels
    std::string idat;
    std::vector<Bytef> buffer(1 << 16);
    for (uint32_t y = 0; y <= side; ++y) {
        const bool last = y == side;
        zs.next_in = const_cast<Bytef*>(row.data());
        zs.avail_in = last ? 0 : uInt(row.size());
        do {
            zs.next_out = buffer.data();
            zs.avail_out = uInt(buffer.size());
            deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
            idat.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    std::string out = "\x89PNG\r\n\x1a\n";
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", idat);
    chunk(out, "IEND", "");
    return out;
}

Node* childWithZ(Node* parent, int z) {
    for (const auto& child : parent->getChildren())
        if (child->getLocalZOrder() == z) return child.get();
    return nullptr;
}

class PromoIconTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ::setenv("no_proxy", "127.0.0.1", 1);
        ASSERT_TRUE(server.listening());
        saved = settings();
        useEndpoint(server.base());
        setHostActivity(&host);
        appUrl = "https://store.example/app?id=com.other.game";
        server.setRoute(kQueryPath, {200, answer(appUrl, server.url(kIconPath), "17")});
        server.setRoute(kIconPath, {200, pngOf(kIconSide, kIconSide, kIconColor)});
        server.setRoute(kProbePath, {200, "<html>online</html>"});
    }

    void TearDown() override {
        HttpClient::destroyShared();
        setHostActivity(nullptr);
        overrideSettingsForTesting(saved);
        EngineTest::TearDown();
    }

    void useEndpoint(const std::string& endpoint, const std::string& probe = "") {
        Settings s = saved;
        s.promoEndpoint = endpoint;
        s.probeUrl = probe.empty() ? server.url(kProbePath) : probe;
        overrideSettingsForTesting(s);
    }

    // A screen as the home and level screens build it: the node added at z 500, then told its place.
    std::unique_ptr<Scene> screenWithPromo(NewGame_Test*& node, Vec2 at = {650, 50}) {
        auto scene = Scene::create();
        Layer* layer = scene->addChild(std::make_unique<Layer>());
        node = layer->addChild(NewGame_Test::create(), 500);
        node->set_newicon(at.x, at.y);
        return scene;
    }
    NewGame_Test* startPromo(Vec2 at = {650, 50}) {
        NewGame_Test* node = nullptr;
        director().endAllScenes();
        director().runWithScene(screenWithPromo(node, at));
        return node;
    }

    // Steps frames until `done`, giving the network a moment between frames; bounded.
    bool stepUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frames(1);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // Steps frames for a while of real time, for answers that must not come.
    void stepFor(std::chrono::milliseconds span) {
        stepUntil([] { return false; }, span);
    }
    static bool settled(const NewGame_Test* node) {
        return node->stage() == NewGame_Test::Stage::Shown || node->stage() == NewGame_Test::Stage::Ended;
    }

    promotest::PromoServer server;
    RecordingHost host;
    Settings saved;
    std::string appUrl;
};

// --- The happy path ---------------------------------------------------------------------------------------

TEST_F(PromoIconTest, HomeAndLevelScreensShowTheIconAndATapOpensItsLink) {
    for (auto make : {&HelloWorld::createScene, &LevelScreen::createScene}) {
        director().endAllScenes();
        host.opened.clear();
        director().runWithScene(make());
        Node* layer = director().getRunningScene()->getChildren().front().get();
        SCOPED_TRACE(layer->className());
        NewGame_Test* node = nullptr;
        for (const auto& child : layer->getChildren())
            if (auto* n = dynamic_cast<NewGame_Test*>(child.get())) node = n;
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getLocalZOrder(), 500);
        ASSERT_TRUE(stepUntil([&] { return settled(node); }));
        ASSERT_EQ(node->stage(), NewGame_Test::Stage::Shown);
        // Where the player sees it, through the screen's squash.
        const Size s = node->button()->getContentSize();
        const Vec2 at = node->button()->convertToWorldSpace({s.width / 2, s.height / 2});
        touchDown(at);
        touchUp(at);
        frames(1);
        EXPECT_EQ(host.opened, std::vector<std::string>{appUrl});
    }
}

TEST_F(PromoIconTest, FetchSendsTheThreeRequestsAndBuildsFrameIconRingAndButton) {
    NewGame_Test* node = startPromo({650, 50});
    ASSERT_TRUE(stepUntil([&] { return settled(node); }));
    ASSERT_EQ(node->stage(), NewGame_Test::Stage::Shown);

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, kQueryTarget);
    EXPECT_EQ(seen[0].contentType, "application/json; charset=utf-8");
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].target, kIconPath);
    EXPECT_EQ(seen[2].method, "GET");
    EXPECT_EQ(seen[2].target, kProbePath);

    // The node holds the frame and, over it, the button; nothing else.
    ASSERT_EQ(node->getChildren().size(), 2u);
    Sprite* frame = node->frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(node->getChildren()[0].get(), frame);
    EXPECT_FALSE(frame->isEmpty());
    EXPECT_EQ(frame->getContentSize().width, 126);
    EXPECT_EQ(frame->getContentSize().height, 166);
    EXPECT_EQ(frame->getPosition().x, 650);
    EXPECT_EQ(frame->getPosition().y, 50);

    auto* icon = dynamic_cast<Sprite*>(childWithZ(frame, -1));
    ASSERT_NE(icon, nullptr);
    ASSERT_FALSE(icon->isEmpty());
    EXPECT_EQ(icon->getTexture()->width(), kIconSide); // the downloaded picture, not a stand-in
    EXPECT_EQ(icon->getTexture()->height(), kIconSide);
    EXPECT_FLOAT_EQ(icon->getScaleX(), 0.38f);
    EXPECT_FLOAT_EQ(icon->getScaleY(), 0.38f);
    EXPECT_EQ(icon->getPosition().x, 63);
    EXPECT_EQ(icon->getPosition().y, 83);

    auto* ring = dynamic_cast<Sprite*>(childWithZ(frame, -2));
    ASSERT_NE(ring, nullptr);
    EXPECT_FALSE(ring->isEmpty());
    EXPECT_EQ(ring->getPosition().x, 63);
    EXPECT_EQ(ring->getPosition().y, 83);
    EXPECT_EQ(frame->getChildren().size(), 2u);

    ui::Button* button = node->button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(node->getChildren()[1].get(), button);
    EXPECT_EQ(button->getOpacity(), 0);
    EXPECT_EQ(button->getPosition().x, 650);
    EXPECT_EQ(button->getPosition().y, 50);
    EXPECT_EQ(button->getScaleX(), 1);
    EXPECT_EQ(button->getScaleY(), 1);
    EXPECT_EQ(node->linkToOpen(), appUrl);

    // The icon shows through the frame's round window, in front of the ring.
    const Image shot = render();
    const Color4B centre = pixelAt(shot, 650, 50);
    EXPECT_NEAR(centre.r, kIconColor.r, 8);
    EXPECT_NEAR(centre.g, kIconColor.g, 8);
    EXPECT_NEAR(centre.b, kIconColor.b, 8);

    // Pulse: down to 0.95 over 0.3 s, back over 0.3 s, then 0.2 s at rest; the ring turns once per 2.2 s.
    // Both made their first step in the frame that built the icon, so 1 frame has passed for them here.
    frames(17); // 0.3 s
    EXPECT_NEAR(frame->getScaleX(), 0.95f, 0.002f);
    EXPECT_NEAR(frame->getScaleY(), 0.95f, 0.002f);
    frames(18); // 0.6 s
    EXPECT_NEAR(frame->getScaleX(), 1.0f, 0.002f);
    frames(21);                                      // 0.95 s
    EXPECT_NEAR(frame->getScaleY(), 0.975f, 0.002f); // half way down the second pulse
    EXPECT_NEAR(ring->getRotation(), 360.0 * 0.95 / 2.2, 0.5);
    frames(9 * 60); // 9.95 s: still turning at the same rate
    EXPECT_NEAR(std::fmod(ring->getRotation(), 360.0f), std::fmod(360.0 * 9.95 / 2.2, 360.0), 0.5);
}

struct LinkCase {
    const char* name;
    std::string appUrl;
    bool opened;
};

TEST_F(PromoIconTest, TapThatEndsOnTheIconOpensItsWebLinkOnly) {
    const LinkCase cases[] = {
        {"https link", "https://store.example/app?id=com.other.game", true},
        {"http link, upper-case scheme", "HTTP://store.example/x", true},
        {"javascript", "javascript:alert(1)", false},
        {"file", "file:///etc/passwd", false},
        {"market scheme", "market://details?id=com.other.game", false},
        {"empty", "", false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        host.opened.clear();
        traceLines.clear();
        server.setRoute(kQueryPath, {200, answer(c.appUrl, server.url(kIconPath), "5")});
        NewGame_Test* node = startPromo({650, 50});
        ASSERT_TRUE(stepUntil([&] { return settled(node); }));
        ASSERT_EQ(node->stage(), NewGame_Test::Stage::Shown); // the icon shows whatever the link

        // A drag that leaves the icon opens nothing.
        touchDown({650, 50});
        touchMove({650, 60});
        touchMove({400, 600});
        touchUp({400, 600});
        frames(1);
        EXPECT_TRUE(host.opened.empty());

        // Down alone opens nothing; the end on the icon does.
        touchDown({655, 45});
        frames(1);
        EXPECT_TRUE(host.opened.empty());
        touchUp({655, 45});
        frames(1);
        if (c.opened) {
            EXPECT_EQ(host.opened, std::vector<std::string>{c.appUrl});
            bool traced = false;
            for (const std::string& line : traceLines)
                traced |= line.find("\"ev\":\"link\"") != std::string::npos &&
                          line.find(trace::jsonString(c.appUrl)) != std::string::npos;
            EXPECT_TRUE(traced);
        } else {
            EXPECT_TRUE(host.opened.empty());
        }

        // A tap beside the icon opens nothing.
        host.opened.clear();
        tap({650 + 100, 50});
        frames(1);
        EXPECT_TRUE(host.opened.empty());
        HttpClient::destroyShared();
    }
}

TEST_F(PromoIconTest, AcceptedAnswerShapes) {
    const std::string valid = answer(appUrl, server.url(kIconPath), "17");
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"trailing characters after the last brace", valid + "\n<!-- served in 3 ms -->\r\n0"},
        {"whitespace and unknown members", "  \n{\"extra\":{\"a\":[1,2]}," + valid.substr(1)},
        {"id 3230 is not 323", answer(appUrl, server.url(kIconPath), "3230")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setRoute(kQueryPath, {200, c.body});
        NewGame_Test* node = startPromo();
        ASSERT_TRUE(stepUntil([&] { return settled(node); }));
        EXPECT_EQ(node->stage(), NewGame_Test::Stage::Shown);
        EXPECT_NE(node->frame(), nullptr);
        EXPECT_EQ(node->linkToOpen(), appUrl);
    }
}

// --- Fetches that end without an icon ---------------------------------------------------------------------

struct RefusedAnswer {
    const char* name;
    int status;
    std::string body;
    int warnings; // written while the fetch ends
};

TEST_F(PromoIconTest, RefusedAnswersShowNothingAndDownloadNothing) {
    const std::string icon = server.url(kIconPath);
    const std::string fields = R"("app_url":"http://a.example/","app_icon":")" + icon + R"(")";
    const RefusedAnswer cases[] = {
        {"no promotion: id 323", 200, answer(appUrl, icon, "323"), 0},
        {"html error page", 200, "<!DOCTYPE html><html><body>{maintenance}</body></html>", 0},
        {"error object", 200, R"({"error":"no game assigned"})", 0},
        {"the word error anywhere", 200, R"({"note":"errors: none",)" + answer(appUrl, icon, "4").substr(1),
         0},
        {"not found", 404, answer(appUrl, icon, "4"), 0},
        {"server failure", 500, answer(appUrl, icon, "4"), 0},
        {"empty body", 200, "", 1},
        {"no closing brace", 200, R"({"data":[)", 1},
        {"not JSON", 200, "{ this is not json }", 1},
        {"top-level array", 200, "[{\"data\":[{" + fields + R"(,"id":"4"}]}])", 1},
        {"no data", 200, R"({"ads":[]})", 1},
        {"data is an object", 200, "{\"data\":{" + fields + R"(,"id":"4"}})", 1},
        {"data is empty", 200, R"({"data":[]})", 1},
        {"first element is a string", 200, R"({"data":["x",{"id":"4"}]})", 1},
        {"app_url missing", 200, R"({"data":[{"app_icon":")" + icon + R"(","id":"4"}]})", 1},
        {"app_icon is a number", 200, R"({"data":[{"app_url":"http://a.example/","app_icon":7,"id":"4"}]})",
         1},
        {"id is a number", 200, "{\"data\":[{" + fields + R"(,"id":4}]})", 1},
        {"id is null", 200, "{\"data\":[{" + fields + R"(,"id":null}]})", 1},
        {"answer over 64 KiB", 200,
         R"({"pad":")" + std::string(70000, 'p') + "\"," + answer(appUrl, icon, "4").substr(1), -1},
    };
    for (const RefusedAnswer& c : cases) {
        SCOPED_TRACE(c.name);
        server.setRoute(kQueryPath, {c.status, c.body});
        server.forget();
        const int warningsBefore = warningCount();
        NewGame_Test* node = startPromo();
        ASSERT_TRUE(stepUntil([&] { return settled(node); }));
        EXPECT_EQ(node->stage(), NewGame_Test::Stage::Ended);
        EXPECT_TRUE(node->getChildren().empty());
        EXPECT_EQ(server.count(kQueryPath), 1);
        EXPECT_EQ(server.count(kIconPath), 0);
        EXPECT_EQ(server.count(kProbePath), 0);
        if (c.warnings >= 0) {
            EXPECT_EQ(warningCount() - warningsBefore, c.warnings);
        }
    }
}

struct LaterFailure {
    const char* name;
    promotest::Route icon;
    promotest::Route probe;
    bool refusedIcon, refusedProbe; // the address leads to a port nobody listens on
    bool probed;
    int warnings; // -1: not checked
};

TEST_F(PromoIconTest, FailedIconDownloadOrProbeShowsNothing) {
    const std::string png = pngOf(kIconSide, kIconSide, kIconColor);
    const promotest::Route goodIcon{200, png}, goodProbe{200, "online"};
    const LaterFailure cases[] = {
        {"icon not found", {404, png}, goodProbe, false, false, false, 0},
        {"icon is not a picture", {200, "GIF89a-ish, not a PNG or JPEG"}, goodProbe, false, false, false, 1},
        {"icon is a cut-off PNG", {200, png.substr(0, png.size() / 2)}, goodProbe, false, false, false, 1},
        {"icon body is empty", {200, ""}, goodProbe, false, false, false, 1},
        {"icon over 2 MiB",
         {200, png + std::string(size_t(2) << 20, '\0')},
         goodProbe,
         false,
         false,
         false,
         -1},
        {"icon server unreachable", goodIcon, goodProbe, true, false, false, -1},
        // Drawn at 0.38 scale, an icon needs no more than 1024 pixels a side; the probe is not sent.
        {"icon 1025 pixels wide", {200, pngOf(1025, 2, kIconColor)}, goodProbe, false, false, false, 1},
        {"icon announcing 8192 x 8192", {200, clearPngOfSide(8192)}, goodProbe, false, false, false, 1},
        {"probe not found", goodIcon, {404, "gone"}, false, false, true, 0},
        {"probe redirected nowhere", goodIcon, {302, ""}, false, false, true, 0},
        {"probe unreachable", goodIcon, goodProbe, false, true, false, -1},
    };
    for (const LaterFailure& c : cases) {
        SCOPED_TRACE(c.name);
        testhttp::RefusingPort refusing;
        const std::string nowhere = "http://127.0.0.1:" + std::to_string(refusing.port());
        server.setRoute(kIconPath, c.icon);
        server.setRoute(kProbePath, c.probe);
        server.setRoute(kQueryPath,
                        {200, answer(appUrl, (c.refusedIcon ? nowhere : server.base()) + kIconPath, "17")});
        useEndpoint(server.base(), c.refusedProbe ? nowhere + kProbePath : "");
        server.forget();
        const int warningsBefore = warningCount();
        NewGame_Test* node = startPromo();
        ASSERT_TRUE(stepUntil([&] { return settled(node); }));
        EXPECT_EQ(node->stage(), NewGame_Test::Stage::Ended);
        EXPECT_TRUE(node->getChildren().empty());
        EXPECT_EQ(server.count(kIconPath), c.refusedIcon ? 0 : 1);
        EXPECT_EQ(server.count(kProbePath), c.probed ? 1 : 0);
        if (c.warnings >= 0) {
            EXPECT_EQ(warningCount() - warningsBefore, c.warnings);
        }
    }
}

TEST_F(PromoIconTest, WithoutAnEndpointNothingIsSent) {
    useEndpoint("");
    NewGame_Test* node = startPromo();
    EXPECT_EQ(node->stage(), NewGame_Test::Stage::Ended);
    stepFor(150ms);
    EXPECT_TRUE(server.seen().empty());
    EXPECT_TRUE(node->getChildren().empty());
    EXPECT_FALSE(HttpClient::sharedExists());
}

// The query and the probe go out at once; the icon waits its turn in the shared client's queue.
TEST_F(PromoIconTest, QueryAndProbeSkipTheQueueWhileTheIconWaitsInIt) {
    server.setRoute("/busy", {200, "first", true});
    server.setRoute("/busy-after", {200, "second", true});
    auto poster = [](std::function<void()> task) { Director::instance().postToMainThread(std::move(task)); };
    HttpRequest busy;
    busy.url = server.url("/busy");
    HttpClient::shared(poster).send(busy);
    ASSERT_TRUE(server.waitUntil([&] { return server.count("/busy") == 1; }));

    NewGame_Test* node = startPromo();
    ASSERT_TRUE(stepUntil([&] { return node->stage() == NewGame_Test::Stage::Downloading; }));
    stepFor(100ms);
    EXPECT_EQ(server.count(kIconPath), 0); // behind /busy

    HttpRequest busyAfter;
    busyAfter.url = server.url("/busy-after");
    HttpClient::shared(poster).send(busyAfter); // queued behind the icon
    server.release("/busy");
    ASSERT_TRUE(stepUntil([&] { return settled(node); }));
    EXPECT_EQ(node->stage(), NewGame_Test::Stage::Shown); // the probe did not wait behind /busy-after
    EXPECT_EQ(server.count(kIconPath), 1);
    EXPECT_EQ(server.answered("/busy-after"), 0);
}

TEST_F(PromoIconTest, StepsIgnoreMissingAndOutOfTurnAnswers) {
    server.setRoute(kQueryPath, {200, answer(appUrl, server.url(kIconPath), "17"), true});
    NewGame_Test* node = startPromo();
    ASSERT_TRUE(server.waitUntil([&] { return server.count(kQueryPath) == 1; }));
    ASSERT_EQ(node->stage(), NewGame_Test::Stage::Querying);

    HttpResponse ok;
    ok.succeeded = true;
    ok.statusCode = 200;
    ok.body = pngOf(4, 4, kIconColor);
    node->New_onRequestImgCompleted(&ok);        // no icon was asked for yet
    node->New_onRequestconnectionCompleted(&ok); // nor a probe
    EXPECT_EQ(node->stage(), NewGame_Test::Stage::Querying);
    EXPECT_TRUE(node->getChildren().empty());

    node->New_onHttpRequestCompleted(nullptr); // no answer at all
    EXPECT_EQ(node->stage(), NewGame_Test::Stage::Ended);

    // Ending the fetch called off its query: the client hangs up and the real answer never comes.
    EXPECT_TRUE(server.waitUntil([&] { return server.hungUp(kQueryPath) == 1; }));
    server.release(kQueryPath);
    stepFor(150ms);
    EXPECT_EQ(server.answered(kQueryPath), 0);
    EXPECT_EQ(node->stage(), NewGame_Test::Stage::Ended);
    EXPECT_EQ(server.count(kIconPath), 0);
}

// --- Leaving while the icon loads -------------------------------------------------------------------------

struct LeaveCase {
    const char* name;
    bool destroyFirst;  // destroy_newicon before leaving, as the screens do
    bool nextScreen;    // the screen is replaced by one with its own promotion
    double fadeSeconds; // of the replacement
};

TEST_F(PromoIconTest, AnswersAfterLeavingReachNobodyAndTheNextScreenFetchesItsOwn) {
    const LeaveCase cases[] = {
        {"play: destroy_newicon, then a faded replace", true, true, 0.5},
        {"screen replaced without destroy_newicon", false, true, 0.0},
        {"screen replaced with a fade, without destroy_newicon", false, true, 1.0},
        {"destroy_newicon, screen stays", true, false, 0.0},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.setRoute("/held-icon.png", {200, pngOf(8, 8, kIconColor), true});
        server.setRoute(kQueryPath, {200, answer(appUrl, server.url("/held-icon.png"), "17")});
        server.forget();
        NewGame_Test* first = startPromo();
        ASSERT_TRUE(stepUntil([&] { return server.count("/held-icon.png") == 1; }));
        ASSERT_EQ(first->stage(), NewGame_Test::Stage::Downloading);

        if (c.destroyFirst) {
            first->destroy_newicon();
            EXPECT_FALSE(HttpClient::sharedExists());
            EXPECT_EQ(first->stage(), NewGame_Test::Stage::Ended);
            // The transfer itself was aborted: the server sees the client hang up.
            EXPECT_TRUE(server.waitUntil([&] { return server.hungUp("/held-icon.png") == 1; }));
        }
        if (c.nextScreen) {
            server.setRoute(kQueryPath, {200, answer(appUrl, server.url(kIconPath), "18")});
            NewGame_Test* second = nullptr;
            auto scene = screenWithPromo(second, {100, 50});
            Scene* next = scene.get();
            director().replaceScene(std::move(scene), Fade{c.fadeSeconds});
            ASSERT_TRUE(stepUntil(
                [&] { return director().getRunningScene() == next && !director().isInTransition(); }));
            frames(2); // the old screen and its node are released at the end of a frame
            EXPECT_EQ(director().sceneStackDepth(), 1u);

            // The first node took its icon download with it, so the held answer never goes out and the
            // second icon comes through the queue that download held.
            EXPECT_TRUE(server.waitUntil([&] { return server.hungUp("/held-icon.png") == 1; }));
            ASSERT_TRUE(stepUntil([&] { return settled(second); }));
            server.release("/held-icon.png");
            EXPECT_EQ(server.answered("/held-icon.png"), 0);
            stepFor(200ms);
            EXPECT_EQ(second->stage(), NewGame_Test::Stage::Shown);
            ASSERT_NE(second->frame(), nullptr);
            EXPECT_EQ(second->frame()->getPosition().x, 100);
            EXPECT_EQ(second->getChildren().size(), 2u);
            EXPECT_EQ(server.count(kProbePath), 1); // the second screen's probe only
        } else {
            server.release("/held-icon.png");
            stepFor(200ms);
            EXPECT_EQ(first->stage(), NewGame_Test::Stage::Ended);
            EXPECT_TRUE(first->getChildren().empty());
            EXPECT_EQ(server.count(kProbePath), 0);
        }
        HttpClient::destroyShared();
    }
}

TEST_F(PromoIconTest, DestroyingTheNodeItselfCallsOffItsDownload) {
    server.setRoute("/held-icon.png", {200, pngOf(8, 8, kIconColor), true});
    server.setRoute(kQueryPath, {200, answer(appUrl, server.url("/held-icon.png"), "17")});
    auto scene = Scene::create();
    Layer* layer = scene->addChild(std::make_unique<Layer>());
    NewGame_Test* node = layer->addChild(NewGame_Test::create(), 500);
    node->set_newicon(650, 50);
    director().runWithScene(std::move(scene));
    ASSERT_TRUE(stepUntil([&] { return server.count("/held-icon.png") == 1; }));

    node->removeFromParent(); // the screen stays; only the node goes
    frames(1);
    EXPECT_TRUE(server.waitUntil([&] { return server.hungUp("/held-icon.png") == 1; }));
    server.release("/held-icon.png");
    stepFor(200ms); // a callback that reached the freed node would show under AddressSanitizer
    EXPECT_TRUE(layer->getChildren().empty());
    EXPECT_EQ(server.answered("/held-icon.png"), 0);
    EXPECT_EQ(server.count(kProbePath), 0);

    // The shared queue is free again for the next sender.
    server.setRoute(kQueryPath, {200, answer(appUrl, server.url(kIconPath), "18")});
    NewGame_Test* next = layer->addChild(NewGame_Test::create(), 500);
    next->set_newicon(650, 50);
    ASSERT_TRUE(stepUntil([&] { return settled(next); }));
    EXPECT_EQ(next->stage(), NewGame_Test::Stage::Shown);
}

} // namespace
