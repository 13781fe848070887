#include "engine/director.h"

#include "engine/gl_resource.h"

#include <algorithm>
#include <cstdio>

#include "engine/acting_node.h"
#include "engine/log.h"
#include "engine/main_thread.h"
#include "engine/trace.h"

namespace engine {

namespace {
constexpr double kPreparedUploadSecondsPerFrame = 0.003;
}

namespace {
Director* theDirector = nullptr;
}

Director& Director::instance() {
    if (!theDirector) {
        // The thread that makes the director is the main thread; a worker must never be the one.
        assertMainThread("making the director");
        theDirector = new Director();
        setMainThread();
    }
    return *theDirector;
}

bool Director::exists() {
    return theDirector != nullptr;
}

void Director::destroy() {
    if (!theDirector) return;
    theDirector->endAllScenes();
    delete theDirector;
    theDirector = nullptr;
}

Director::~Director() {
    endAllScenes();
    // Textures and programs must go while the GL context still exists.
    imageWriter_.cancelReadbacks();
    textures_.removeAll();
    renderer_.reset();
    bars_ = LetterboxBars();
    audio_.shutdown();
    view_.reset();
}

Renderer& Director::renderer() {
    if (!renderer_) renderer_ = std::make_unique<Renderer>();
    return *renderer_;
}

void Director::setOpenGLView(std::unique_ptr<GLView> view) {
    view_ = std::move(view);
}

void Director::saveBeforeContextLoss() {
    if (view_) glcontext::saveAll();
}

void Director::contextWasReset() {
    if (!view_) return;
    view_->adoptCurrentContext();
    glcontext::lostAll();
    // After the owners forgot their names, so that the programs the renderer lets go delete nothing.
    if (renderer_) renderer_->contextLost();
    glcontext::restoreAll();
    trace::glContext(glcontext::losses());
}

bool Director::replaceGLContext() {
    if (!view_ || !view_->recreateContext()) return false;
    contextWasReset();
    return true;
}

Size Director::getVisibleSize() const {
    if (!view_) return {0, 0};
    if (view_->hasDesignResolution()) return view_->getDesignResolutionSize();
    const PixelRect content = view_->contentPixels(); // the frame, or its part between bars
    return {float(content.width), float(content.height)};
}

Vec2 Director::windowToWorld(Vec2 px) const {
    if (!view_) return px;
    // Through the rectangle the picture is drawn in (the whole window unless it has bars).
    const Rect content = view_->contentInWindow();
    const Size world = getVisibleSize();
    if (content.size.width <= 0 || content.size.height <= 0) return px;
    return {(px.x - content.minX()) * world.width / content.size.width,
            (content.maxY() - px.y) * world.height / content.size.height};
}

// --- Scenes -----------------------------------------------------------------------------------------

Scene* Director::getRunningScene() const {
    return stack_.empty() ? nullptr : stack_.back().get();
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (!stack_.empty()) {
        replaceScene(std::move(scene));
        return;
    }
    stack_.push_back(std::move(scene));
    stack_.back()->onEnter();
    sceneChanged();
}

bool Director::acceptSceneChange(bool leaving) {
    assertMainThread("a scene change");
    const Scene* asker = ActingNode::scene();
    if (!asker) return true;
    if (isInTransition() || stack_.empty() || asker != stack_.back().get() || asker->askedToLeave_)
        return false;
    if (leaving) stack_.back()->askedToLeave_ = true;
    return true;
}

void Director::replaceScene(std::unique_ptr<Scene> scene, Fade fade) {
    if (!scene) return;
    if (acceptSceneChange(true))
        ops_.push_back({SceneOp::Replace, std::move(scene), fade});
    else
        releaseLater(std::move(scene));
}
void Director::replaceAllScenes(std::unique_ptr<Scene> scene, Fade fade) {
    if (!scene) return;
    if (acceptSceneChange(true))
        ops_.push_back({SceneOp::ReplaceAll, std::move(scene), fade});
    else
        releaseLater(std::move(scene));
}
void Director::pushScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (acceptSceneChange(false))
        ops_.push_back({SceneOp::Push, std::move(scene), {}});
    else
        releaseLater(std::move(scene));
}
void Director::popScene() {
    if (acceptSceneChange(true)) ops_.push_back({SceneOp::Pop, nullptr, {}});
}

void Director::sceneChanged() {
    Scene* s = getRunningScene();
    if (s) trace::scene(s->contentName());
    if (onSceneChange_) onSceneChange_(s);
}

void Director::applySceneOps() {
    while (!isInTransition() && !ops_.empty()) {
        SceneOp op = std::move(ops_.front());
        ops_.pop_front();
        if (op.kind == SceneOp::Pop) {
            if (stack_.size() < 2) continue; // the last scene stays
            std::unique_ptr<Scene> top = std::move(stack_.back());
            stack_.pop_back();
            top->onExit();
            releaseLater(std::move(top));
            stack_.back()->onEnter();
            sceneChanged();
        } else if (op.kind == SceneOp::Push) {
            // A finger still down on the covered scene would never be lifted there: end its touch now.
            input_.touchCancelled(nullptr);
            if (!stack_.empty()) stack_.back()->onExit();
            stack_.push_back(std::move(op.scene));
            stack_.back()->onEnter();
            sceneChanged();
        } else if (stack_.empty()) {
            stack_.push_back(std::move(op.scene));
            stack_.back()->onEnter();
            sceneChanged();
        } else if (op.fade.seconds > 0) {
            transition_.incoming = std::move(op.scene);
            transition_.duration = op.fade.seconds;
            transition_.elapsed = 0;
            transition_.releaseStack = op.kind == SceneOp::ReplaceAll;
            input_.touchCancelled(nullptr);
            transition_.incoming->onEnter();
        } else {
            input_.touchCancelled(nullptr);
            std::unique_ptr<Scene> old = std::move(stack_.back());
            old->onExit();
            releaseLater(std::move(old));
            if (op.kind == SceneOp::ReplaceAll) releaseCoveredScenes();
            stack_.back() = std::move(op.scene);
            stack_.back()->onEnter();
            sceneChanged();
        }
    }
}

void Director::finishTransition() {
    std::unique_ptr<Scene> old = std::move(stack_.back());
    old->onExit();
    releaseLater(std::move(old));
    if (transition_.releaseStack) releaseCoveredScenes();
    stack_.back() = std::move(transition_.incoming);
    transition_ = {};
    sceneChanged();
}

void Director::releaseCoveredScenes() {
    // Everything beneath the top slot; covered scenes are not running, so no exit is owed.
    while (stack_.size() > 1) {
        releaseLater(std::move(stack_.front()));
        stack_.erase(stack_.begin());
    }
}

void Director::endAllScenes() {
    ops_.clear();
    if (transition_.incoming) {
        transition_.incoming->onExit();
        transition_ = {};
    }
    while (!stack_.empty()) {
        if (stack_.back()->isRunning()) stack_.back()->onExit();
        stack_.pop_back();
    }
    graveyard_.clear();
    input_.touchCancelled(nullptr);
}

void Director::releaseLater(std::unique_ptr<Node> node) {
    if (node) graveyard_.push_back(std::move(node));
}

// --- Time -------------------------------------------------------------------------------------------

void Director::postToMainThread(std::function<void()> task) {
    std::lock_guard lock(tasksMutex_);
    tasks_.push_back(std::move(task));
}

void Director::step(double dt) {
    if (!animating_) return; // in the background no time passes and nothing runs
    if (recorder_) recorder_->frame();
    if (dt < 0) dt = 0;
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(tasksMutex_);
        tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
    aroundNextDraw_.clear(); // asked for a frame that was never drawn
    imageWriter_.readStrips();

    totalTime_ += dt;
    actions_.update(dt);
    scheduler_.update(dt);
    if (isInTransition()) {
        transition_.elapsed += dt;
        if (transition_.elapsed + 1e-7 >= transition_.duration) finishTransition();
    }
    applySceneOps();
    const bool sceneReleased = std::any_of(graveyard_.begin(), graveyard_.end(), [](const auto& n) {
        return dynamic_cast<Scene*>(n.get()) != nullptr;
    });
    graveyard_.clear();
    // A scene that goes takes its pictures with it, unless the scene that stays uses them too.
    if (sceneReleased) textures_.removeUnusedTextures();
    // Pictures prepared ahead of need go into GL a few a frame, well inside a 60 Hz frame.
    if (view_) textures_.uploadPrepared(kPreparedUploadSecondsPerFrame);
    imageWriter_.runSlice(kPreparedUploadSecondsPerFrame); // without threads: a file written now and then
}

void Director::aroundNextDraw(std::function<void()> before, std::function<void()> after) {
    aroundNextDraw_.emplace_back(std::move(before), std::move(after));
}

void Director::drawFrame() {
    if (!view_) return;
    const auto around = std::move(aroundNextDraw_);
    aroundNextDraw_.clear();
    for (const auto& [before, after] : around)
        if (before) before();
    Renderer& r = renderer();
    const Size world = getVisibleSize();
    const PixelRect content = view_->contentPixels();
    r.beginFrame(content.width, content.height, world, content.x, content.y);
    Scene* shown = getRunningScene();
    float black = 0;
    if (isInTransition()) {
        const double half = transition_.duration / 2;
        if (transition_.elapsed < half) {
            black = static_cast<float>(transition_.elapsed / half);
        } else {
            shown = transition_.incoming.get();
            black = static_cast<float>(1 - (transition_.elapsed - half) / half);
        }
    }
    drawnScene_ = shown ? shown->contentName() : "";
    if (shown) shown->visit(r, Affine{});
    if (black > 0) {
        const auto a = static_cast<uint8_t>(std::clamp(black, 0.0f, 1.0f) * 255 + 0.5f);
        r.drawRect({{0, 0}, world}, {0, 0, 0, a});
    }
    if (view_->hasBars()) bars_.draw(r, content, view_->drawableWidth(), view_->drawableHeight());
    r.endFrame();
    for (const auto& [before, after] : around)
        if (after) after();
}

// --- Input ------------------------------------------------------------------------------------------

Scene* Director::sceneForInput() const {
    return isInTransition() ? nullptr : getRunningScene();
}

namespace {
std::string pointLine(const char* verb, Vec2 px) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %.1f %.1f", verb, px.x, px.y);
    return line;
}
} // namespace

void Director::touchBeganAt(Vec2 px) {
    if (recorder_) recorder_->input(pointLine("down", px));
    if (!sceneForInput()) return; // no touch reaches a scene during a fade
    const ActingNode acting(sceneForInput());
    input_.touchBegan(sceneForInput(), windowToWorld(px));
}
void Director::touchMovedTo(Vec2 px) {
    if (recorder_) recorder_->input(pointLine("move", px));
    const ActingNode acting(sceneForInput());
    input_.touchMoved(sceneForInput(), windowToWorld(px));
}
void Director::touchEndedAt(Vec2 px) {
    if (recorder_) recorder_->input(pointLine("up", px));
    const ActingNode acting(sceneForInput());
    input_.touchEnded(sceneForInput(), windowToWorld(px));
}
void Director::keyReleased(int keyCode) {
    if (recorder_ && keyCode == KeyBack) recorder_->input("key back");
    if (Scene* s = sceneForInput()) {
        const ActingNode acting(s);
        input_.keyReleased(s, keyCode);
    }
}

} // namespace engine
