// Photo and share over real files in a temporary writable directory: numbered screenshots rendered
// without the controls and without the scene's squash, the framed photo, share and close, the
// screenshots that cannot be written, and the write that runs on the image writer's thread while the
// frame already shows the picture.
#include <filesystem>
#include <fstream>

#include "app/globals.h"
#include "app/settings.h"
#include "common/photo.h"
#include "common/scene_factory.h"
#include "common/settings_panel.h"
#include "harness/game_fixture.h"

using namespace engine;
using testing_support::GameTest;

namespace {

constexpr Color4B kBackground{20, 40, 200, 255}; // blue sheet over the whole screen
constexpr Color4B kCharacter{230, 30, 30, 255};  // a red patch standing in for the character
constexpr Color4B kControl{30, 220, 30, 255};    // a green control the photo must not show
constexpr Vec2 kCharacterAt{384, 900};           // high up, where the 0.8 squash moves it most
constexpr Vec2 kControlAt{600, 300};

// The controls and the photo, and what a scene draws under them; squashed to 0.8 as activity scenes are.
class PhotoScene : public Layer {
  public:
    static ActivityScene kind;
    const char* className() const override { return "PhotoScene"; }
    bool init();
    bool onTouchBegan(const Touch& t) {
        const Vec2 p = convertToNodeSpace(t.location);
        if (!photo->isPhotoMode()) {
            panel->onTouchBegan(p);
            photo->onCameraTouch(p);
        }
        photo->onFrameTouch(p);
        return true;
    }
    std::unique_ptr<SettingsPanel> panel;
    std::unique_ptr<Photo> photo;
    Sprite* control = nullptr;
    int photoStarts = 0;
};
ActivityScene PhotoScene::kind = ActivityScene::Ready;

class PhotoTest : public GameTest {
  protected:
    PhotoScene* scene = nullptr;
    Photo* photo = nullptr;
    std::string dir;

    void open(ActivityScene kind) {
        director().endAllScenes();
        PhotoScene::kind = kind;
        auto s = Scene::create();
        auto layer = std::make_unique<PhotoScene>();
        layer->init();
        scene = s->addChild(std::move(layer));
        photo = scene->photo.get();
        director().runWithScene(std::move(s));
        frames(1);
    }
    void SetUp() override {
        GameTest::SetUp();
        dir = tempDir();
        FileUtils::instance().setWritablePath(dir);
        open(ActivityScene::Ready);
    }
    void TearDown() override {
        writer().setHeld(false);
        writer().waitIdle();
        FileUtils::instance().setWritablePath("");
        GameTest::TearDown();
    }
    Sprite* camera() { return scene->panel->cameraButton(); }
    ImageWriter& writer() { return director().imageWriter(); }
    // The writer's files on disk and its answers delivered.
    void writesDone() {
        writer().waitIdle();
        frames(1);
    }
    // A photo from the camera tap to the frame in place.
    void takePhoto() {
        tapNode(camera());
        seconds(1);
    }
    std::string shot(int n) { return dir + "/screenshot" + std::to_string(n) + ".png"; }
    static Color4B filePixel(const Image& img, int x, int y) { // y up from the bottom
        const uint8_t* p = &img.pixels[(static_cast<size_t>(img.height - 1 - y) * img.width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

bool PhotoScene::init() {
    auto solid = [](const char* key, Color4B c) {
        Image img;
        img.width = img.height = 4;
        img.pixels.resize(64);
        for (size_t i = 0; i < 64; i += 4)
            img.pixels[i] = c.r, img.pixels[i + 1] = c.g, img.pixels[i + 2] = c.b, img.pixels[i + 3] = c.a;
        return Director::instance().textureCache().addImage(img, key);
    };
    Sprite* bg = addChild(Sprite::createWithTexture(solid("photo_test_bg", kBackground)));
    bg->setPosition(384, 512);
    bg->setScale(192, 256 * 1.3f);
    Sprite* who = addChild(Sprite::createWithTexture(solid("photo_test_character", kCharacter)));
    who->setPosition(kCharacterAt);
    who->setScale(10);
    control = addChild(Sprite::createWithTexture(solid("photo_test_control", kControl)), 15);
    control->setPosition(kControlAt);
    control->setScale(10);

    panel = std::make_unique<SettingsPanel>(*this, kind, nullptr);
    photo = std::make_unique<Photo>(*this, kind, *panel);
    photo->addBackdrop();
    panel->setSettingPanel();
    photo->addFlash();
    photo->controlsToHide = [this] { return std::vector<Node*>{control}; };
    photo->onPhotoStart = [this] { ++photoStarts; };
    listenTouches(true).onBegan = [this](const Touch& t) { return onTouchBegan(t); };
    setScaleY(0.8f);
    return true;
}

} // namespace

TEST_F(PhotoTest, CameraTapTakesAScreenshotOfTheSceneWithoutControlsOrSquash) {
    tapNode(camera());
    EXPECT_TRUE(photo->isPhotoMode());
    EXPECT_TRUE(photo->cameraReady().isDisarmed());
    EXPECT_EQ(hostCalls("showPopupAds"), 1);
    EXPECT_EQ(sounds("tapbutton.mp3"), 1);
    EXPECT_EQ(scene->photoStarts, 1);
    EXPECT_EQ(SNAP, 0) << "the screenshot waits for the next frame";

    frames(1);
    EXPECT_EQ(SNAP, 1);
    ASSERT_TRUE(std::filesystem::exists(shot(1)));
    const Image img = loadImageFile(shot(1));
    ASSERT_EQ(img.width, 768);
    ASSERT_EQ(img.height, 1024);
    // The character where the scene puts it before the squash; the squash would move it to y 822.
    EXPECT_EQ(filePixel(img, 384, 900), kCharacter);
    EXPECT_EQ(filePixel(img, 384, 822), kBackground);
    // No control: the extra control, the camera, the level and more-games buttons show background.
    EXPECT_EQ(filePixel(img, 600, 300), kBackground);
    for (Sprite* b : {camera(), scene->panel->levelButton(), scene->panel->moreGamesButton()}) {
        const Vec2 at = b->getPosition();
        EXPECT_EQ(filePixel(img, static_cast<int>(at.x), static_cast<int>(at.y)), kBackground);
    }
    // Everything is back, and the scene squashed again.
    EXPECT_FLOAT_EQ(scene->getScaleY(), 0.8f);
    EXPECT_TRUE(scene->control->isVisible());
    EXPECT_TRUE(camera()->isVisible());
    EXPECT_TRUE(photo->flash()->isVisible());
    EXPECT_EQ(photo->flash()->getOpacity(), 250);
    EXPECT_EQ(photo->photo(), nullptr) << "the frame comes 0.5 s later";
    seconds(0.35);
    EXPECT_EQ(photo->flash()->getOpacity(), 0);
}

// The frame that takes the photo shows the picture it took, under the flash, instead of drawing the
// scene a second time: beyond the picture's own drawing it costs the picture and the flash, the control
// left out of the photo is not on screen then, and the next frame draws the scene as it was.
TEST_F(PhotoTest, TheFrameThatTakesThePhotoShowsThePictureItTook) {
    Renderer& r = director().renderer();
    tapNode(camera());
    r.resetStats();
    director().step(testing_support::kFrame); // the photo is taken
    ASSERT_EQ(SNAP, 1);
    const int photoCalls = r.drawCalls();
    EXPECT_GT(photoCalls, 0);
    const Image shown = render();
    EXPECT_LE(r.drawCalls() - photoCalls, 2) << "the picture and the flash";
    // Under the flash at 250 of 255, the green control would tint the white green; the photo has the
    // blue background there.
    const Vec2 control{kControlAt.x, 512 + (kControlAt.y - 512) * 0.8f};
    const Color4B there = pixelAt(shown, control.x, control.y);
    EXPECT_GT(there.b, there.g) << "the photo's background, not the control";
    EXPECT_TRUE(scene->control->isVisible());
    EXPECT_TRUE(camera()->isVisible());

    frames(1);
    const Color4B next = pixelAt(render(), control.x, control.y);
    EXPECT_GT(next.g, next.b) << "the control is drawn again";
}

TEST_F(PhotoTest, FrameShowsTheNewestPhotoAndShareHandsItsPathToTheHost) {
    takePhoto();
    ASSERT_NE(photo->photo(), nullptr);
    Sprite* first = photo->photo();
    EXPECT_EQ(first->getTexture()->name(), shot(1));
    EXPECT_EQ(first->getPosition(), (Vec2{384, 512}));
    EXPECT_FLOAT_EQ(first->getScale(), 0.8f);
    EXPECT_EQ(first->getLocalZOrder(), 100);
    EXPECT_EQ(photo->closeButton()->getPosition(), (Vec2{768 - 40, 1024 - 40}));
    EXPECT_EQ(photo->shareButton()->getPosition(), (Vec2{680, 50}));
    EXPECT_EQ(photo->frame()->getPosition(), (Vec2{384, 512}));
    EXPECT_EQ(sounds("camera_sound.mp3"), 1);

    // While the photo is shown the camera does nothing; share can be tapped again and again.
    tapNode(camera());
    frames(2);
    EXPECT_EQ(SNAP, 1);
    for (int i = 0; i < 2; ++i) tapNode(photo->shareButton());
    ASSERT_EQ(hostCalls("Share"), 2);
    const auto& share = host.calls.back();
    EXPECT_EQ(share.args,
              (std::vector<std::string>{"Zirvalo", settings().storeLink, "", "", photo->screenshotPath()}));
    EXPECT_EQ(share.args.back(), shot(1));
    EXPECT_TRUE(photo->isPhotoMode()) << "the photo stays after sharing";

    // Close, and a second photo: screenshot2, the same sprite with the new picture.
    tapNode(photo->closeButton());
    EXPECT_FALSE(photo->isPhotoMode());
    EXPECT_EQ(sounds("closecamera.mp3"), 1);
    seconds(0.6);
    EXPECT_FLOAT_EQ(first->getPositionX(), 1500) << "parked off screen";
    takePhoto();
    EXPECT_EQ(SNAP, 2);
    EXPECT_TRUE(std::filesystem::exists(shot(2)));
    EXPECT_EQ(photo->photo(), first);
    EXPECT_EQ(first->getTexture()->name(), shot(2));
    EXPECT_EQ(first->getPosition(), (Vec2{384, 512}));
    tapNode(photo->shareButton());
    EXPECT_EQ(host.calls.back().args.back(), shot(2));
}

TEST_F(PhotoTest, ThePhotoOnScreenIsTheSavedPicture) {
    takePhoto();
    seconds(0.5); // the frame's ease has settled
    const Image screen = render();
    // The photo (scale 0.8 about the centre, inside the scene's 0.8 squash) shows the red patch at
    // 512 + (900 - 512) x 0.8 in the photo's space, then squashed again on screen.
    const float inPhoto = 512 + (900 - 512) * 0.8f;
    const float onScreen = 512 + (inPhoto - 512) * 0.8f;
    EXPECT_EQ(pixelAt(screen, 384, onScreen), kCharacter);
    EXPECT_EQ(pixelAt(screen, 384, onScreen - 40), kBackground);
}

// The frame covers the photo to its very edges: no corner of the photo shows past the frame.
TEST_F(PhotoTest, TheFrameHidesThePhotosEdgesToTheCorners) {
    for (ActivityScene kind : {ActivityScene::Makeup, ActivityScene::Ready}) {
        SCOPED_TRACE(static_cast<int>(kind));
        open(kind);
        seconds(1.2); // the makeup's camera shows up after a second
        takePhoto();
        seconds(0.5); // the frame's ease has settled
        const Image screen = render();
        // The photo at 0.8 about the centre, squashed to 0.8 with the scene: x 76.8 to 691.2, y 184.3
        // to 839.7. Two pixels inside each corner the close button leaves free, and on the left edge.
        const Color4B border = pixelAt(screen, 79, 512);
        EXPECT_NE(border, kBackground) << "the frame's left border";
        for (Vec2 corner : {Vec2{79, 187}, Vec2{689, 187}, Vec2{79, 837}}) {
            SCOPED_TRACE(testing::Message() << corner.x << ", " << corner.y);
            EXPECT_EQ(pixelAt(screen, corner.x, corner.y), border);
        }
        tapNode(photo->closeButton());
        seconds(0.6);
    }
}

TEST_F(PhotoTest, DarkBackdropOfTheDressUpsShowsDuringThePhotoAndGoesOnClose) {
    open(ActivityScene::Dressup);
    ASSERT_NE(photo->backdrop(), nullptr);
    EXPECT_EQ(photo->backdrop()->getOpacity(), 0);
    EXPECT_FLOAT_EQ(photo->backdrop()->getScaleY(), 1.3f);
    EXPECT_EQ(photo->backdrop()->getLocalZOrder(), 20);
    tapNode(camera());
    seconds(0.25);
    EXPECT_EQ(photo->backdrop()->getOpacity(), 0);
    seconds(0.1);
    EXPECT_EQ(photo->backdrop()->getOpacity(), 255);
    seconds(1);
    tapNode(photo->closeButton());
    seconds(0.15);
    EXPECT_EQ(photo->backdrop()->getOpacity(), 0);

    open(ActivityScene::GroomDressup);
    tapNode(camera());
    EXPECT_EQ(hostCalls("showPopupAds"), 1) << "the groom's camera asks for no ad";
    open(ActivityScene::Ready);
    EXPECT_EQ(photo->backdrop(), nullptr);
}

TEST_F(PhotoTest, AScreenshotThatCannotBeWrittenLeavesPhotoModeWithoutAPhoto) {
    // In the scenes with a dark backdrop too: its fade-in, still waiting when the save fails, must not
    // cover the scene afterwards.
    for (ActivityScene kind : {ActivityScene::Ready, ActivityScene::Dressup, ActivityScene::Makeup}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SNAP = 0;
        open(kind);
        seconds(1.2); // the makeup's camera shows up after a second
        // A file where the writable directory should be.
        const std::string blocked = dir + "/blocked";
        std::ofstream(blocked) << "x";
        FileUtils::instance().setWritablePath(blocked + "/shots");
        tapNode(camera());
        seconds(1);
        EXPECT_FALSE(photo->isPhotoMode()) << "controls usable again";
        EXPECT_EQ(photo->photo(), nullptr);
        EXPECT_EQ(SNAP, 0) << "SNAP still names the newest file written";
        EXPECT_TRUE(camera()->isVisible());
        EXPECT_TRUE(scene->control->isVisible());
        EXPECT_FLOAT_EQ(scene->getScaleY(), 0.8f);
        if (photo->backdrop()) {
            EXPECT_EQ(photo->backdrop()->getOpacity(), 0);
        }
        // The scene is still what the player sees: the character where the squash draws it.
        const Image screen = render();
        EXPECT_EQ(pixelAt(screen, 384, 512 + (900 - 512) * 0.8f), kCharacter);
        EXPECT_EQ(pixelAt(screen, 100, 100), kBackground);

        // Once the directory works, the next photo is screenshot1.
        FileUtils::instance().setWritablePath(dir);
        takePhoto();
        EXPECT_TRUE(std::filesystem::exists(shot(1)));
        ASSERT_NE(photo->photo(), nullptr);
        std::filesystem::remove(shot(1));
    }
}

TEST_F(PhotoTest, PhotosOfAnEarlierLaunchAreNeverOverwritten) {
    // Screenshots 1 and 3 are left from an earlier launch; this launch's SNAP starts at 0 again.
    for (int n : {1, 3}) std::ofstream(shot(n)) << "earlier launch";
    takePhoto();
    EXPECT_EQ(SNAP, 2);
    ASSERT_NE(photo->photo(), nullptr);
    EXPECT_EQ(photo->photo()->getTexture()->name(), shot(2));
    tapNode(photo->closeButton());
    seconds(0.6);
    takePhoto();
    EXPECT_EQ(SNAP, 4) << "screenshot3 is skipped";
    EXPECT_EQ(photo->photo()->getTexture()->name(), shot(4));
    tapNode(photo->shareButton());
    EXPECT_EQ(host.calls.back().args.back(), shot(4));
    for (int n : {1, 3}) {
        std::ifstream in(shot(n));
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, "earlier launch") << n;
    }
}

TEST_F(PhotoTest, ARelativeWritableDirectoryIsReadBackFromWhereThePhotoWasWritten) {
    const std::filesystem::path relative = std::filesystem::relative(dir, std::filesystem::current_path());
    ASSERT_FALSE(relative.is_absolute());
    FileUtils::instance().setWritablePath(relative.string());
    takePhoto();
    EXPECT_TRUE(std::filesystem::exists(shot(1)));
    ASSERT_NE(photo->photo(), nullptr) << "the photo is found where it was written";
    EXPECT_TRUE(std::filesystem::equivalent(photo->photo()->getTexture()->name(), shot(1)));
    tapNode(photo->shareButton());
    EXPECT_TRUE(std::filesystem::equivalent(host.calls.back().args.back(), shot(1)))
        << "the host gets a path it can open";
}

TEST_F(PhotoTest, TheFrameShowsTheReadBackAtOnceAndShareWaitsForTheFileWithThosePixels) {
    writer().setHeld(true); // the file stays unwritten until let go
    tapNode(camera());
    frames(1);
    seconds(0.6);
    ASSERT_NE(photo->photo(), nullptr) << "the frame comes at 0.5 s, file or not";
    EXPECT_FALSE(std::filesystem::exists(shot(1)));
    seconds(0.5);
    const float inPhoto = 512 + (900 - 512) * 0.8f;
    EXPECT_EQ(pixelAt(render(), 384, 512 + (inPhoto - 512) * 0.8f), kCharacter);
    EXPECT_FALSE(photo->shareButton()->isVisible());
    tapNode(photo->shareButton());
    EXPECT_EQ(hostCalls("Share"), 0) << "nothing to share before the file is written";

    writer().setHeld(false);
    writesDone();
    EXPECT_TRUE(photo->isWritten());
    EXPECT_TRUE(photo->shareButton()->isVisible());
    tapNode(photo->shareButton());
    ASSERT_EQ(hostCalls("Share"), 1);
    EXPECT_EQ(host.calls.back().args.back(), shot(1));

    // The file holds what the frame shows: the photo's picture drawn unscaled, pixel for pixel.
    const Image file = loadImageFile(shot(1));
    auto copy = RenderTexture::create(768, 1024);
    auto picture = Sprite::createWithTexture(photo->photo()->getTexture());
    picture->setPosition(384, 512);
    copy->beginWithClear(0, 0, 0, 0);
    copy->drawNode(*picture);
    copy->end();
    const Image shown = copy->readPixels();
    ASSERT_EQ(file.width, shown.width);
    ASSERT_EQ(file.height, shown.height);
    EXPECT_TRUE(file.pixels == shown.pixels);
}

TEST_F(PhotoTest, AWriteThatFailsAfterTheFrameIsShownRemovesThePhotoAndLeavesPhotoMode) {
    open(ActivityScene::Dressup);
    writer().setHeld(true);
    tapNode(camera());
    frames(1);
    // A directory where the writer puts the bytes before renaming them over the file.
    std::filesystem::create_directory(shot(1) + ".tmp");
    seconds(1);
    ASSERT_NE(photo->photo(), nullptr);
    ASSERT_EQ(photo->backdrop()->getOpacity(), 255);
    writer().setHeld(false);
    writesDone();
    EXPECT_EQ(photo->photo(), nullptr);
    EXPECT_FALSE(photo->isPhotoMode());
    EXPECT_EQ(SNAP, 0) << "SNAP still names the newest file written";
    EXPECT_FALSE(std::filesystem::exists(shot(1)));
    seconds(0.2);
    EXPECT_EQ(photo->backdrop()->getOpacity(), 0);
    const Image screen = render();
    EXPECT_EQ(pixelAt(screen, 384, 512 + (900 - 512) * 0.8f), kCharacter) << "the scene, not the photo";
    EXPECT_EQ(pixelAt(screen, 100, 100), kBackground);
    EXPECT_EQ(sounds("camera_sound.mp3"), 1);

    // The camera works again and frames a new photo under the same number.
    std::filesystem::remove(shot(1) + ".tmp");
    takePhoto();
    EXPECT_EQ(SNAP, 1);
    ASSERT_NE(photo->photo(), nullptr);
    EXPECT_TRUE(photo->isWritten());
    EXPECT_TRUE(std::filesystem::exists(shot(1)));
}

TEST_F(PhotoTest, ASceneThatLeavesWhileItsPhotoIsWrittenIsNotTouchedByTheAnswer) {
    writer().setHeld(true);
    tapNode(camera());
    frames(1);
    open(ActivityScene::Ready); // the scene and its photo are destroyed
    frames(2);
    writer().setHeld(false);
    writesDone();
    frames(2);
    EXPECT_TRUE(std::filesystem::exists(shot(1))) << "the file is still written";
    takePhoto(); // the new scene's photo is unaffected
    ASSERT_NE(photo->photo(), nullptr);
    EXPECT_EQ(SNAP, 2);
}

TEST_F(PhotoTest, EachCameraSceneFramesItsPhotoAsItsRowSays) {
    struct Row {
        ActivityScene kind;
        float backdropScaleY; // 0: no backdrop
        int popupAds;
        Vec2 shareAt;
        float sharePulse;
    };
    const Row rows[] = {
        {ActivityScene::Makeup, 1.35f, 1, {600, 40}, 1.0f},
        {ActivityScene::Dressup, 1.3f, 1, {680, 50}, 1.1f},
        {ActivityScene::GroomDressup, 1.3f, 0, {680, 50}, 1.1f},
        {ActivityScene::Ready, 0, 1, {680, 50}, 1.1f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.kind));
        open(row.kind);
        seconds(1.7); // the makeup's camera shows up after a second
        const int adsBefore = hostCalls("showPopupAds");
        ASSERT_EQ(photo->backdrop() != nullptr, row.backdropScaleY > 0);
        if (photo->backdrop()) {
            EXPECT_FLOAT_EQ(photo->backdrop()->getScaleY(), row.backdropScaleY);
        }
        EXPECT_FLOAT_EQ(photo->flash()->getScaleY(), 1.3f);
        EXPECT_EQ(photo->flash()->getLocalZOrder(), 150);
        tapNode(camera());
        ASSERT_TRUE(photo->isPhotoMode());
        EXPECT_EQ(hostCalls("showPopupAds") - adsBefore, row.popupAds);
        frames(1);
        seconds(0.5); // the frame is set
        ASSERT_NE(photo->photo(), nullptr);
        EXPECT_EQ(photo->shareButton()->getPosition(), row.shareAt);
        seconds(0.5); // the share button's first swell
        EXPECT_NEAR(photo->shareButton()->getScale(), row.sharePulse, 0.02);
    }
}
