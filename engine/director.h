// Director: the scene stack, the frame step, the screen and the engine's shared services.
//
// Exactly one scene is shown. Scene changes asked for during a frame (replace, push, pop) are applied at
// one safe point, after the frame's actions and schedules. A replace with a fade keeps the old scene drawn
// and running until the fade ends; the new scene enters (its actions and schedules start) when the fade
// begins; no touch or key reaches any scene meanwhile. A pushed scene freezes the one beneath it until it
// is popped. A touch in progress is cancelled when its scene is covered or replaced (the listener's
// cancel, or its end if it has none). When a scene is released, the textures nothing uses any more are
// dropped from the cache. Time only passes through step(dt): tests and scripted runs drive it exactly.
//
// One scene change wins. A change asked for from a scene's own code (its schedules, actions and input
// listeners) is dropped when that scene is not the running one, or when it has already asked to be
// replaced or popped; during a fade the old scene counts as having asked. So a delayed step of a scene
// that is already leaving, or of a scene covered by another, changes nothing. Pushing a scene over itself
// does not count as leaving. Changes asked for outside any scene's code (launch, tests) are always taken.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/action_manager.h"
#include "engine/audio.h"
#include "engine/gl_view.h"
#include "engine/image_writer.h"
#include "engine/input.h"
#include "engine/letterbox_bars.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/scheduler.h"
#include "engine/script.h"
#include "engine/texture_cache.h"

namespace engine {

struct Fade {
    double seconds =
        0; // through black: the old scene darkens in the first half, the new one brightens in the second
};

class Director {
  public:
    static Director& instance();
    static bool exists();
    static void destroy(); // drops every scene and service (end of process, tests)

    // --- Scenes ---------------------------------------------------------------------------------------
    void runWithScene(std::unique_ptr<Scene> scene); // the first scene, shown at once
    void replaceScene(std::unique_ptr<Scene> scene, Fade fade = {});
    // Like replaceScene, but when the new scene is shown every scene in the stack is released with the old
    // one, so covered scenes do not pile up.
    void replaceAllScenes(std::unique_ptr<Scene> scene, Fade fade = {});
    void pushScene(std::unique_ptr<Scene> scene);
    void popScene();
    Scene* getRunningScene() const; // the shown scene (during a fade: the old one until the fade ends)
    size_t sceneStackDepth() const { return stack_.size(); }
    bool isInTransition() const { return transition_.incoming != nullptr; }
    void endAllScenes();
    void setSceneChangeCallback(std::function<void(Scene*)> cb) { onSceneChange_ = std::move(cb); }

    // --- Time -----------------------------------------------------------------------------------------
    // Main-thread tasks, actions, schedules, fades, then scene changes; nothing while the loop is stopped.
    void step(double dt);
    void drawFrame(); // renders the shown scene (and the fade) into the window
    // The class of the layer of the scene the last frame drew (during a fade, the one shown), "" before.
    const char* drawnSceneName() const { return drawnScene_; }
    // Drawing only: `before` runs just before the frame that follows this step is drawn and `after` just
    // after it; if the next step comes first, neither runs. So a frame can be shown from a picture of
    // itself without anything the game sees between frames changing.
    void aroundNextDraw(std::function<void()> before, std::function<void()> after);
    double totalTime() const { return totalTime_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; } // the frame loop stops: nothing updates or draws
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // --- Screen ---------------------------------------------------------------------------------------
    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(std::unique_ptr<GLView> view);
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    Size getWinSize() const { return getVisibleSize(); }
    Vec2 windowToWorld(Vec2 windowPixels) const; // window pixels (origin top left) to design units

    // --- GL context -----------------------------------------------------------------------------------
    // The app goes to the background, where the context may be lost: what was drawn into render
    // textures is read back while it still works (the frame loop drops it again at its next frame).
    void saveBeforeContextLoss();
    // The platform made a new context after losing the old one (current now): every texture, program,
    // buffer and render texture is made again, and GL state the engine had cached is forgotten.
    void contextWasReset();
    // Drops the context and makes a new one, then as contextWasReset (the desktop's way to take the
    // path a phone takes). False when no new context could be made.
    bool replaceGLContext();

    // --- Input from the platform (window pixels) -----------------------------------------------------------
    void touchBeganAt(Vec2 windowPixels);
    void touchMovedTo(Vec2 windowPixels);
    void touchEndedAt(Vec2 windowPixels);
    void keyReleased(int keyCode);
    // Every input from now on also goes to `recorder` (null stops recording). The caller keeps it.
    void setInputRecorder(ScriptRecorder* recorder) { recorder_ = recorder; }

    // --- Threads --------------------------------------------------------------------------------------
    // Queue work for the main thread; it runs at the start of the next step. Safe from any thread.
    void postToMainThread(std::function<void()> task);

    // --- Services -------------------------------------------------------------------------------------
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    InputDispatcher& input() { return input_; }
    TextureCache& textureCache() { return textures_; }
    Renderer& renderer(); // needs the GL context
    AudioEngine& audio() { return audio_; }
    void releaseLater(std::unique_ptr<Node> node); // destroyed at the end of the step
    ImageWriter& imageWriter() { return imageWriter_; }

  private:
    Director() = default;
    ~Director();
    struct SceneOp {
        enum Kind { Replace, ReplaceAll, Push, Pop } kind;
        std::unique_ptr<Scene> scene;
        Fade fade;
    };
    struct Transition {
        std::unique_ptr<Scene> incoming;
        double duration = 0, elapsed = 0;
        bool releaseStack = false;
    };
    bool acceptSceneChange(bool leaving); // the rule above, for the scene whose code asks
    void applySceneOps();
    void finishTransition();
    void releaseCoveredScenes();
    void sceneChanged();
    Scene* sceneForInput() const;

    Scheduler scheduler_;
    ActionManager actions_;
    InputDispatcher input_;
    TextureCache textures_;
    AudioEngine audio_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<GLView> view_;
    LetterboxBars bars_;

    std::vector<std::unique_ptr<Scene>> stack_;
    std::deque<SceneOp> ops_;
    Transition transition_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::function<void(Scene*)> onSceneChange_;
    ScriptRecorder* recorder_ = nullptr;

    std::mutex tasksMutex_;
    std::vector<std::function<void()>> tasks_;
    // After the task queue: its worker posts there until it is joined.
    ImageWriter imageWriter_{[this](std::function<void()> task) { postToMainThread(std::move(task)); }};

    double totalTime_ = 0;
    double interval_ = 1.0 / 60;
    bool animating_ = true;
    bool displayStats_ = false;
    const char* drawnScene_ = ""; // class names are string literals
    std::vector<std::pair<std::function<void()>, std::function<void()>>> aroundNextDraw_;
};

} // namespace engine
