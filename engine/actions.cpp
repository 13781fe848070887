#include "engine/actions.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/sprite.h"

namespace engine {

namespace {
// Float noise must not make a timed step overrun or fall one frame short.
constexpr double kTimeEpsilon = 1e-7;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// The shorter way round from `from` to `to`, as a signed delta in [-180, 180]; a half turn goes the
// way the numbers point, so the node lands on the target angle itself.
float shortestDelta(float from, float to) {
    float d = to - from;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}
} // namespace

bool Action::step(Node* target, double& dt) {
    if (!started_) {
        started_ = true;
        start(target);
    }
    return advance(target, dt);
}

void IntervalAction::start(Node* target) {
    elapsed_ = 0;
    begin(target);
}

bool IntervalAction::advance(Node* target, double& dt) {
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_) {
        update(target, 1.0f);
        dt = std::max(0.0, elapsed_ - duration_);
        return true;
    }
    update(target, static_cast<float>(elapsed_ / duration_));
    dt = 0;
    return false;
}

namespace {

// --- Timed ------------------------------------------------------------------------------------------

// Move-to owns the position while it runs.
class MoveToAction : public IntervalAction {
  public:
    MoveToAction(double s, Vec2 to) : IntervalAction(s), to_(to) {}
    void begin(Node* n) override { from_ = n->getPosition(); }
    void update(Node* n, float t) override {
        n->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
    }

  private:
    Vec2 to_, from_;
};

// Move-by adds the part of its offset covered since the last update to wherever the node is now, so a
// position set meanwhile (directly or by another action) is kept and the move goes on around it.
class MoveByAction : public IntervalAction {
  public:
    MoveByAction(double s, Vec2 delta) : IntervalAction(s), delta_(delta) {}
    void begin(Node*) override { covered_ = 0; }
    void update(Node* n, float t) override {
        const float step = t - covered_;
        covered_ = t;
        const Vec2 p = n->getPosition();
        n->setPosition(p.x + delta_.x * step, p.y + delta_.y * step);
    }

  private:
    Vec2 delta_;
    float covered_ = 0;
};

class ScaleAction : public IntervalAction {
  public:
    ScaleAction(double s, float x, float y, bool relative)
        : IntervalAction(s), vx_(x), vy_(y), relative_(relative) {}
    void begin(Node* n) override {
        fx_ = n->getScaleX(), fy_ = n->getScaleY();
        tx_ = relative_ ? fx_ * vx_ : vx_;
        ty_ = relative_ ? fy_ * vy_ : vy_;
    }
    void update(Node* n, float t) override { n->setScale(lerp(fx_, tx_, t), lerp(fy_, ty_, t)); }

  private:
    float vx_, vy_, fx_ = 1, fy_ = 1, tx_ = 1, ty_ = 1;
    bool relative_;
};

class RotateToAction : public IntervalAction {
  public:
    RotateToAction(double s, float x, float y, float z, bool threeD)
        : IntervalAction(s), to_{x, y, z}, threeD_(threeD) {}
    void begin(Node* n) override {
        // Whole turns already made do not count: a node at 720 degrees starts from 0.
        from_[0] = std::fmod(n->getRotationX(), 360.0f), from_[1] = std::fmod(n->getRotationY(), 360.0f);
        from_[2] = std::fmod(n->getRotation(), 360.0f);
        for (int i = 0; i < 3; ++i) delta_[i] = threeD_ || i == 2 ? shortestDelta(from_[i], to_[i]) : 0;
    }
    void update(Node* n, float t) override {
        const float x = from_[0] + delta_[0] * t, y = from_[1] + delta_[1] * t, z = from_[2] + delta_[2] * t;
        if (threeD_)
            n->setRotation3D(x, y, z);
        else
            n->setRotation(z);
    }

  private:
    float to_[3], from_[3] = {0, 0, 0}, delta_[3] = {0, 0, 0};
    bool threeD_;
};

class RotateByAction : public IntervalAction {
  public:
    RotateByAction(double s, float d) : IntervalAction(s), delta_(d) {}
    void begin(Node* n) override { from_ = n->getRotation(); }
    void update(Node* n, float t) override { n->setRotation(from_ + delta_ * t); }

  private:
    float delta_, from_ = 0;
};

class FadeAction : public IntervalAction {
  public:
    FadeAction(double s, uint8_t to) : IntervalAction(s), to_(to) {}
    void begin(Node* n) override { from_ = n->getOpacity(); }
    void update(Node* n, float t) override {
        n->setOpacity(static_cast<uint8_t>(std::lround(lerp(from_, to_, t))));
    }

  private:
    float to_, from_ = 255;
};

class DelayAction : public IntervalAction {
  public:
    using IntervalAction::IntervalAction;
    void begin(Node*) override {}
    void update(Node*, float) override {}
};

class AnimateAction : public IntervalAction {
  public:
    AnimateAction(std::vector<std::string> files, double perFrame)
        : IntervalAction(perFrame * static_cast<double>(files.size())), files_(std::move(files)) {}
    void begin(Node*) override { shown_ = -1; }
    void update(Node* n, float t) override {
        if (files_.empty()) return;
        const int count = static_cast<int>(files_.size());
        const int frame = std::min(count - 1, static_cast<int>(t * count));
        if (frame == shown_) return;
        shown_ = frame;
        if (auto* sprite = dynamic_cast<Sprite*>(n)) sprite->setTexture(files_[frame]);
    }

  private:
    std::vector<std::string> files_;
    int shown_ = -1;
};

// --- Instant ----------------------------------------------------------------------------------------

class InstantAction : public Action {
  public:
    double duration() const override { return 0; }

  protected:
    void start(Node*) override {}
    bool advance(Node* n, double&) override {
        act(n);
        return true;
    }
    virtual void act(Node* n) = 0;
};

class VisibilityAction : public InstantAction {
  public:
    explicit VisibilityAction(bool v) : visible_(v) {}
    void act(Node* n) override { n->setVisible(visible_); }

  private:
    bool visible_;
};

class CallAction : public InstantAction {
  public:
    explicit CallAction(std::function<void()> fn) : fn_(std::move(fn)) {}
    void act(Node*) override {
        if (fn_) fn_();
    }

  private:
    std::function<void()> fn_;
};

class RemoveSelfAction : public InstantAction {
    void act(Node* n) override { n->removeFromParent(); }
};

// --- Composites -------------------------------------------------------------------------------------

class SequenceAction : public Action {
  public:
    explicit SequenceAction(std::vector<ActionPtr> steps) : steps_(std::move(steps)) {}
    double duration() const override {
        double d = 0;
        for (const auto& s : steps_) d += s->duration();
        return d;
    }
    void restart() override {
        Action::restart();
        for (auto& s : steps_) s->restart();
    }

  protected:
    void start(Node*) override { index_ = 0; }
    bool advance(Node* n, double& dt) override {
        while (index_ < steps_.size()) {
            if (!steps_[index_]->step(n, dt)) return false;
            ++index_; // dt now holds the left-over time for the next step
        }
        return true;
    }

  private:
    std::vector<ActionPtr> steps_;
    size_t index_ = 0;
};

class SpawnAction : public Action {
  public:
    explicit SpawnAction(std::vector<ActionPtr> steps)
        : steps_(std::move(steps)), done_(steps_.size(), false) {}
    double duration() const override {
        double d = 0;
        for (const auto& s : steps_) d = std::max(d, s->duration());
        return d;
    }
    void restart() override {
        Action::restart();
        for (auto& s : steps_) s->restart();
    }

  protected:
    void start(Node*) override { std::fill(done_.begin(), done_.end(), false); }
    bool advance(Node* n, double& dt) override {
        bool all = true;
        double leftover = dt;
        for (size_t i = 0; i < steps_.size(); ++i) {
            if (done_[i]) continue;
            double mine = dt;
            done_[i] = steps_[i]->step(n, mine);
            if (done_[i])
                leftover = std::min(leftover, mine);
            else
                all = false;
        }
        dt = all ? leftover : 0;
        return all;
    }

  private:
    std::vector<ActionPtr> steps_;
    std::vector<bool> done_;
};

class RepeatAction : public Action {
  public:
    RepeatAction(ActionPtr inner, int times) : inner_(std::move(inner)), times_(times) {}
    double duration() const override { return times_ < 0 ? INFINITY : inner_->duration() * times_; }
    void restart() override {
        Action::restart();
        inner_->restart();
    }

  protected:
    void start(Node*) override { count_ = 0; }
    bool advance(Node* n, double& dt) override {
        // An inner action of no duration would otherwise spin forever within one frame.
        for (int guard = 0; guard < 1000; ++guard) {
            if (times_ >= 0 && count_ >= times_) return true;
            if (!inner_->step(n, dt)) return false;
            ++count_;
            inner_->restart();
            if (dt <= 0 && inner_->duration() <= 0 && times_ < 0) break;
        }
        dt = 0;
        return false;
    }

  private:
    ActionPtr inner_;
    int times_;
    int count_ = 0;
};

// --- Easing -----------------------------------------------------------------------------------------

class EaseAction : public IntervalAction {
  public:
    EaseAction(IntervalPtr inner, std::function<float(float)> curve)
        : IntervalAction(inner->duration()), inner_(std::move(inner)), curve_(std::move(curve)) {}
    void begin(Node* n) override { inner_->begin(n); }
    void update(Node* n, float t) override { inner_->update(n, t >= 1 ? 1.0f : curve_(t)); }

  private:
    IntervalPtr inner_;
    std::function<float(float)> curve_;
};

} // namespace

IntervalPtr moveTo(double s, Vec2 p) {
    return std::make_unique<MoveToAction>(s, p);
}
IntervalPtr moveBy(double s, Vec2 d) {
    return std::make_unique<MoveByAction>(s, d);
}
IntervalPtr scaleTo(double s, float scale) {
    return std::make_unique<ScaleAction>(s, scale, scale, false);
}
IntervalPtr scaleTo(double s, float x, float y) {
    return std::make_unique<ScaleAction>(s, x, y, false);
}
IntervalPtr scaleBy(double s, float f) {
    return std::make_unique<ScaleAction>(s, f, f, true);
}
IntervalPtr scaleBy(double s, float fx, float fy) {
    return std::make_unique<ScaleAction>(s, fx, fy, true);
}
IntervalPtr rotateTo(double s, float deg) {
    return std::make_unique<RotateToAction>(s, 0, 0, deg, false);
}
IntervalPtr rotateTo3D(double s, float x, float y, float z) {
    return std::make_unique<RotateToAction>(s, x, y, z, true);
}
IntervalPtr rotateBy(double s, float deg) {
    return std::make_unique<RotateByAction>(s, deg);
}
IntervalPtr fadeIn(double s) {
    return std::make_unique<FadeAction>(s, 255);
}
IntervalPtr fadeOut(double s) {
    return std::make_unique<FadeAction>(s, 0);
}
IntervalPtr fadeTo(double s, uint8_t o) {
    return std::make_unique<FadeAction>(s, o);
}
IntervalPtr delay(double s) {
    return std::make_unique<DelayAction>(s);
}
IntervalPtr animateFrames(std::vector<std::string> files, double perFrame) {
    return std::make_unique<AnimateAction>(std::move(files), perFrame);
}

ActionPtr show() {
    return std::make_unique<VisibilityAction>(true);
}
ActionPtr hide() {
    return std::make_unique<VisibilityAction>(false);
}
ActionPtr callFunc(std::function<void()> fn) {
    return std::make_unique<CallAction>(std::move(fn));
}
ActionPtr removeSelf() {
    return std::make_unique<RemoveSelfAction>();
}

ActionPtr sequenceOf(std::vector<ActionPtr> steps) {
    return std::make_unique<SequenceAction>(std::move(steps));
}
ActionPtr spawnOf(std::vector<ActionPtr> steps) {
    return std::make_unique<SpawnAction>(std::move(steps));
}
ActionPtr repeatForever(ActionPtr inner) {
    return std::make_unique<RepeatAction>(std::move(inner), -1);
}
ActionPtr repeat(ActionPtr inner, int times) {
    return std::make_unique<RepeatAction>(std::move(inner), times);
}

namespace easing {
float backOut(float t) {
    constexpr float s = 1.70158f;
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}
float backIn(float t) {
    constexpr float s = 1.70158f;
    return t * t * ((s + 1) * t - s);
}
float backInOut(float t) {
    constexpr float s = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((s + 1) * t - s)) / 2;
    t -= 2;
    return (t * t * ((s + 1) * t + s)) / 2 + 1;
}
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float bounceIn(float t) {
    return 1 - bounceOut(1 - t);
}
float sineInOut(float t) {
    return -0.5f * (std::cos(static_cast<float>(M_PI) * t) - 1);
}
} // namespace easing

IntervalPtr easeBackOut(IntervalPtr i) {
    return std::make_unique<EaseAction>(std::move(i), easing::backOut);
}
IntervalPtr easeBackIn(IntervalPtr i) {
    return std::make_unique<EaseAction>(std::move(i), easing::backIn);
}
IntervalPtr easeBackInOut(IntervalPtr i) {
    return std::make_unique<EaseAction>(std::move(i), easing::backInOut);
}
IntervalPtr easeBounceOut(IntervalPtr i) {
    return std::make_unique<EaseAction>(std::move(i), easing::bounceOut);
}
IntervalPtr easeBounceIn(IntervalPtr i) {
    return std::make_unique<EaseAction>(std::move(i), easing::bounceIn);
}
IntervalPtr easeSineInOut(IntervalPtr i) {
    return std::make_unique<EaseAction>(std::move(i), easing::sineInOut);
}
IntervalPtr easeIn(IntervalPtr i, float rate) {
    return std::make_unique<EaseAction>(std::move(i), [rate](float t) { return std::pow(t, rate); });
}
IntervalPtr easeOut(IntervalPtr i, float rate) {
    return std::make_unique<EaseAction>(std::move(i), [rate](float t) { return std::pow(t, 1 / rate); });
}

} // namespace engine
