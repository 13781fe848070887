#include "common/photo.h"

#include <utility>

#include "app/globals.h"
#include "app/platform_bridge.h"
#include "common/design_space.h"
#include "common/sound.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/render_texture.h"

using namespace engine;

namespace {

// One row per scene with a camera.
constexpr PhotoStyle kStyles[] = {
    {ActivityScene::Makeup, 1.35f, true, false, false, {600, 40}, 1.0f},
    {ActivityScene::Dressup, 1.3f, true, false, true, {680, 50}, 1.1f},
    {ActivityScene::GroomDressup, 1.3f, false, false, true, {680, 50}, 1.1f},
    {ActivityScene::Ready, 0, true, true, true, {680, 50}, 1.1f},
};

constexpr Vec2 kCentre{384, 512}; // design units, scaled
constexpr int kFlashZ = 150;
constexpr int kBackdropZ = 20;
constexpr int kPhotoZ = 100;
constexpr float kPhotoScale = 0.8f;
constexpr float kPhotoAwayX = 1500; // scaled: off screen to the right
constexpr float kCloseInset = 40;   // from the photo's top-right corner
constexpr uint8_t kFlashOpacity = 250;
constexpr double kPressStep = 0.2;
constexpr double kBackdropDelay = 0.3;
constexpr double kFlashFade = 0.3;
constexpr float kFrameDelay = 0.5f;

} // namespace

const PhotoStyle* photoStyle(ActivityScene scene) {
    for (const PhotoStyle& s : kStyles)
        if (s.scene == scene) return &s;
    return nullptr;
}

Photo::Photo(Layer& layer, ActivityScene scene, SettingsPanel& panel)
    : layer_(layer), style_(photoStyle(scene)), panel_(panel), sx_(panel.sx()), sy_(panel.sy()) {
    if (!style_) logWarning("photo", "this scene has no camera; the photo stays off");
    self_ = std::make_shared<Photo*>(this);
}

Photo::~Photo() = default;

void Photo::addBackdrop() {
    if (!style_ || style_->backdropScaleY <= 0) return;
    const Size visible = Director::instance().getVisibleSize();
    backdrop_ = layer_.addChild(Sprite::create("blackimage.png"), kBackdropZ);
    backdrop_->setScale(sx_, style_->backdropScaleY * sy_);
    backdrop_->setPosition(visible.width / 2, visible.height / 2);
    backdrop_->setOpacity(0);
}

void Photo::addFlash() {
    flash_ = layer_.addChild(Sprite::create("flash.png"), kFlashZ);
    flash_->setPosition(kCentre.x * sx_, kCentre.y * sy_);
    flash_->setScale(sx_, 1.3f * sy_);
    flash_->setOpacity(0);
}

bool Photo::isPhotoMode() const {
    const OpacityLatch ready = cameraReady();
    return ready.node() && !ready.isArmed();
}

std::string Photo::screenshotPath() const {
    return screenshotFile(SNAP);
}

bool Photo::onCameraTouch(Vec2 p) {
    Sprite* camera = panel_.cameraButton();
    if (!style_ || !cameraReady().isArmed() || !camera->getBoundingBox().containsPoint(p)) return false;
    if (style_->popupAds && style_->adsFirst) kivShowPopupAds();
    const float m = panel_.m();
    camera->runAction(pressAction(kPressStep, m));
    cameraReady().disarm();
    panel_.TapSound();
    if (onPhotoStart) onPhotoStart();
    if (style_->popupAds && !style_->adsFirst) kivShowPopupAds();
    layer_.scheduleOnce(
        "createScreenshot", [this](float dt) { createScreenshot(dt); }, 0);
    if (backdrop_) backdrop_->runAction(sequence(delay(kBackdropDelay), fadeIn(0)));
    return true;
}

void Photo::createScreenshot(float) {
    if (!style_) return;
    // Everything but the background and the characters leaves the picture for the moment.
    std::vector<Node*> hidden;
    const auto hide = [&hidden](Node* n) {
        if (n && n->isVisible()) {
            n->setVisible(false);
            hidden.push_back(n);
        }
    };
    // An earlier photo still sliding away is not part of the scene either.
    for (Node* n :
         {static_cast<Node*>(panel_.settingsButton()), static_cast<Node*>(panel_.moreGamesButton()),
          static_cast<Node*>(panel_.soundButton()), static_cast<Node*>(panel_.restartButton()),
          static_cast<Node*>(panel_.levelButton()), static_cast<Node*>(panel_.cameraButton()),
          static_cast<Node*>(panel_.marker()), static_cast<Node*>(flash_), static_cast<Node*>(photo_)})
        hide(n);
    if (controlsToHide)
        for (Node* n : controlsToHide()) hide(n);

    // Numbers an earlier launch already wrote are skipped, so no photo of it is overwritten.
    const int previousSnap = SNAP;
    do ++SNAP;
    while (FileUtils::exists(screenshotFile(SNAP)));
    const std::string path = screenshotFile(SNAP);
    const Size visible = Director::instance().getVisibleSize();
    auto texture = std::make_shared<RenderTexture>(static_cast<int>(visible.width),
                                                   static_cast<int>(visible.height), path);
    const float scaleY = layer_.getScaleY();
    layer_.setScaleY(1);
    texture->beginWithClear(0, 0, 0, 0);
    texture->drawNode(layer_);
    texture->end();
    layer_.setScaleY(scaleY);

    for (Node* n : hidden) n->setVisible(true);
    if (!texture->isValid()) {
        SNAP = previousSnap; // the newest file written keeps its number
        givePhotoUp("the screenshot " + path + " could not be rendered");
        return;
    }
    picture_ = texture->getTexture();
    pendingSnap_ = SNAP;
    written_ = false;
    const int snap = SNAP;
    Director::instance().imageWriter().saveRenderTexture(
        path, std::move(texture), [self = std::weak_ptr<Photo*>(self_), snap, previousSnap](bool ok) {
            if (auto alive = self.lock()) (*alive)->onWritten(snap, previousSnap, ok);
        });
    showOnlyForThisFrame(picture_);
    if (flash_) {
        flash_->setVisible(true);
        flash_->setOpacity(kFlashOpacity);
        flash_->runAction(fadeTo(kFlashFade, 0));
    }
    layer_.scheduleOnce(
        "setFrame", [this](float dt) { setFrame(dt); }, kFrameDelay);
}

void Photo::onWritten(int snap, int previousSnap, bool ok) {
    if (snap != pendingSnap_) return; // an answer for a photo given up already
    pendingSnap_ = 0;
    if (ok) {
        written_ = true;
        if (share_ && shownSnap_ == snap) share_->setVisible(true);
        return;
    }
    if (SNAP == snap) SNAP = previousSnap; // the newest file written keeps its number
    layer_.unschedule("setFrame");
    picture_.reset();
    if (shownSnap_ == snap) removePhoto();
    givePhotoUp("the screenshot " + screenshotFile(snap) + " could not be written");
}

void Photo::removePhoto() {
    if (!photo_) return;
    photo_->removeFromParent();
    photo_ = frame_ = share_ = close_ = nullptr;
    shownSnap_ = 0;
}

void Photo::setFrame(float) {
    if (!style_) return;
    playSound("camera_sound.mp3");
    if (!picture_) {
        givePhotoUp("the screenshot " + screenshotPath() + " has no picture");
        return;
    }
    const TexturePtr picture = std::move(picture_);
    shownSnap_ = SNAP;
    const Vec2 at{kCentre.x * sx_, kCentre.y * sy_};
    if (!photo_) {
        photo_ = layer_.addChild(Sprite::createWithTexture(picture), kPhotoZ);
        photo_->setPosition(at);
        const Size s = photo_->getContentSize();
        frame_ = photo_->addChild(Sprite::create("frame.png"));
        frame_->setPosition(style_->frameAtCentre ? Vec2{s.width / 2, s.height / 2} : kCentre);
        close_ = photo_->addChild(Sprite::create("closed.png"), 1);
        close_->setPosition(s.width - kCloseInset, s.height - kCloseInset);
        share_ = photo_->addChild(Sprite::create("share.png"), 1);
        share_->setPosition(style_->shareAt);
    } else {
        photo_->setTexture(picture); // the older picture goes with its last holder
        photo_->setPosition(at);
    }
    photo_->stopAllActions();
    photo_->runAction(easeBackOut(scaleTo(0.3, kPhotoScale)));
    share_->setVisible(written_);
    share_->stopAllActions();
    share_->runAction(repeatForever(sequence(scaleTo(0.5, style_->sharePulse), scaleTo(0.5, 1), delay(1.0))));
}

void Photo::onFrameTouch(Vec2 p) {
    if (!photo_) return;
    const Vec2 local = photo_->nodeToParentTransform().inverse().apply(p);
    if (written_ && share_->isVisible() && share_->getBoundingBox().containsPoint(local)) {
        playSound("camera_sound.mp3");
        const float m = panel_.m();
        share_->runAction(sequence(scaleTo(0.1, m), scaleTo(0.1, m)));
        kivShowShare();
    }
    if (close_->getBoundingBox().containsPoint(local)) {
        if (backdrop_) backdrop_->runAction(fadeOut(0.1));
        playSound("closecamera.mp3");
        share_->stopAllActions();
        share_->setScale(0);
        cameraReady().arm();
        photo_->runAction(easeBackOut(moveTo(0.5, {kPhotoAwayX * sx_, photo_->getPositionY()})));
    }
}

void Photo::showOnlyForThisFrame(const TexturePtr& picture) {
    if (!standIn_) {
        standIn_ = layer_.addChild(Sprite::createEmpty(), kFlashZ - 1);
        standIn_->setVisible(false);
    }
    const Size visible = Director::instance().getVisibleSize();
    standIn_->setTexture(picture);
    standIn_->setPosition(visible.width / 2, visible.height / 2);
    auto stoodAside = std::make_shared<std::vector<Node*>>();
    std::weak_ptr<Photo*> self = self_;
    Director::instance().aroundNextDraw(
        [self, stoodAside] {
            auto alive = self.lock();
            if (!alive) return;
            Photo& p = **alive;
            for (const auto& child : p.layer_.getChildren())
                if (child.get() != p.standIn_ && child.get() != p.flash_ && child->isVisible()) {
                    child->setVisible(false);
                    stoodAside->push_back(child.get());
                }
            p.standIn_->setVisible(true);
        },
        [self, stoodAside] {
            auto alive = self.lock();
            if (!alive) return;
            Photo& p = **alive;
            for (Node* n : *stoodAside) n->setVisible(true);
            p.standIn_->setVisible(false);
            p.standIn_->setTexture(TexturePtr{}); // the picture is the photo frame's now
        });
}

void Photo::leavePhotoMode() {
    if (backdrop_) {
        backdrop_->stopAllActions(); // a fade-in still waiting would cover the scene for good
        backdrop_->runAction(fadeOut(0.1));
    }
    if (cameraReady().node()) cameraReady().arm();
}

void Photo::givePhotoUp(const std::string& why) {
    logWarning("photo", why + "; back to play without a photo");
    leavePhotoMode();
}
