// Photo and share: the camera button hides every control, renders the scene into an off-screen texture,
// saves it as "screenshot<SNAP>.png" (SNAP raised first, past any number already on disk, so photos of an
// earlier launch are kept) in the writable directory, flashes, and then shows the picture in a frame with
// a share button and a close button. Share hands the newest file to the host.
//
// Photo mode is the cameraReady latch, kept in the camera button's opacity (SettingsPanel::cameraButton):
// armed (255) in normal play, disarmed (254) while a photo is taken or shown. The scene's touch handler
// lets no control but the photo frame act while it is not armed. A screenshot that cannot be rendered,
// written or read back leaves photo mode without a photo: the controls come back and work again, SNAP still
// names the newest file written, and one warning is logged.
//
// The scene is drawn once, into a render texture of its own, in the frame that takes the photo; that
// frame shows the picture (under the flash) rather than drawing the scene a second time, and the photo
// frame shows the same texture 0.5 s later, so nothing is decoded or uploaded for it. The engine's image
// writer reads the texture back a strip a frame and encodes and writes the file on its thread, whose
// answer comes back between frames. Share appears once the file is written. A write that fails, before
// or after the frame is shown, takes the photo away and leaves photo mode.
//
// One component configured by the scene's row; the scene keeps createScreenshot and setFrame as thin
// members. All nodes belong to the scene's layer.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/opacity_latch.h"
#include "common/settings_panel.h"
#include "engine/scene.h"
#include "engine/sprite.h"

struct PhotoStyle {
    ActivityScene scene;
    float backdropScaleY; // times sy; 0: the scene has no dark backdrop
    bool popupAds;        // the camera tap asks the host for a pop-up ad
    bool adsFirst;        // ... before its press effect (final scene) rather than after the panels go
    bool frameAtCentre;   // the frame at the photo's centre, else at (384, 512) in the photo's space
    engine::Vec2 shareAt; // in the photo's space
    float sharePulse;     // the share button's idle scale-up
};

// Null for scenes without a camera.
const PhotoStyle* photoStyle(ActivityScene scene);

class Photo {
  public:
    Photo(engine::Layer& layer, ActivityScene scene, SettingsPanel& panel);
    ~Photo();
    Photo(const Photo&) = delete;
    Photo& operator=(const Photo&) = delete;

    // --- Creation: the dark backdrop (if the scene has one) and the flash -------------------------------
    void addBackdrop();
    void addFlash();
    // Nodes that must not show in the photo besides the settings-panel nodes and the flash (asked for
    // at each photo, so it may name nodes that come and go, such as the last item's particle effect).
    std::function<std::vector<engine::Node*>()> controlsToHide;
    // Run by the camera tap after photo mode is on (the dress-ups send their side panels away here).
    std::function<void()> onPhotoStart;

    // --- Touches (points in the scene layer's space) ----------------------------------------------------
    // The camera, when photo mode is off: answers whether it acted.
    bool onCameraTouch(engine::Vec2 layerPoint);
    // The photo frame's share and close buttons, whatever photo mode is.
    void onFrameTouch(engine::Vec2 layerPoint);

    // --- Scheduled steps --------------------------------------------------------------------------------
    void createScreenshot(float dt);
    void setFrame(float dt);

    // Armed in normal play; a camera tap disarms it, leaving photo mode arms it again.
    OpacityLatch cameraReady() const { return OpacityLatch(panel_.cameraButton()); }
    bool isPhotoMode() const;                   // a camera whose latch is not armed
    bool isWritten() const { return written_; } // the shown photo's file is on disk: share works
    std::string screenshotPath() const;         // writable directory + "screenshot<SNAP>.png"
    engine::Sprite* photo() const { return photo_; }
    engine::Sprite* frame() const { return frame_; }
    engine::Sprite* shareButton() const { return share_; }
    engine::Sprite* closeButton() const { return close_; }
    engine::Sprite* flash() const { return flash_; }
    engine::Sprite* backdrop() const { return backdrop_; }

  private:
    void leavePhotoMode(); // cameraReady armed again and the backdrop faded out
    void givePhotoUp(const std::string& why);
    void onWritten(int snap, int previousSnap, bool ok);
    void removePhoto();
    // For the drawing of this frame only, the layer shows `picture` and the flash in place of its children.
    void showOnlyForThisFrame(const engine::TexturePtr& picture);

    engine::Layer& layer_;
    const PhotoStyle* style_;
    SettingsPanel& panel_;
    float sx_ = 1, sy_ = 1;
    engine::Sprite* flash_ = nullptr;
    engine::Sprite* backdrop_ = nullptr;
    engine::Sprite* photo_ = nullptr;
    engine::Sprite* frame_ = nullptr;
    engine::Sprite* share_ = nullptr;
    engine::Sprite* close_ = nullptr;
    engine::TexturePtr picture_;        // the screenshot taken, until the frame shows it
    engine::Sprite* standIn_ = nullptr; // shows the picture in the frame that takes it, hidden otherwise
    int pendingSnap_ = 0;               // the number whose file is being written, 0: none
    int shownSnap_ = 0;                 // the number the frame shows, 0: none
    bool written_ = false;
    // The writer's answer may come after the scene is gone: it holds only a weak pointer to this.
    std::shared_ptr<Photo*> self_;
};
