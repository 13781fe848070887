#include "engine/skeleton/skeleton_animation_state.h"

#include "engine/log.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kModule = "skeleton";

float bezierAxis(float s, float c1, float c2) {
    const float r = 1 - s;
    return 3 * r * r * s * c1 + 3 * r * s * s * c2 + s * s * s;
}

// The eased fraction of the way from one key to the next, `p` being the fraction of the time.
float ease(const SkeletonKey& key, float p) {
    switch (key.curve) {
    case SkeletonCurve::Linear:
        return p;
    case SkeletonCurve::Stepped:
        return 0;
    case SkeletonCurve::Bezier: {
        // The curve's x is time and rises monotonically (control x within 0..1), so halving finds the
        // curve parameter for p; 24 halvings are below float resolution.
        float lo = 0, hi = 1;
        for (int i = 0; i < 24; ++i) {
            const float mid = (lo + hi) / 2;
            if (bezierAxis(mid, key.cx1, key.cx2) < p)
                lo = mid;
            else
                hi = mid;
        }
        return bezierAxis((lo + hi) / 2, key.cy1, key.cy2);
    }
    }
    return p;
}

constexpr float kDegrees = float(180.0 / M_PI); // degrees a radian

// An angle brought into -180..180 degrees, or -pi..pi.
float wrapDegrees(float degrees) {
    return degrees - 360.0f * std::floor(degrees / 360.0f + 0.5f);
}
float wrapRadians(float radians) {
    const float turn = float(2 * M_PI);
    return radians - turn * std::floor(radians / turn + 0.5f);
}

// The change from one angle key to the next, taken the shorter way round.
float shortestTurn(float from, float to) {
    const float delta = to - from;
    return delta - 360.0f * std::floor(delta / 360.0f + 0.5f);
}

Affine localTransform(const SkeletonBonePose& p) {
    constexpr double kRad = M_PI / 180.0;
    const double rx = double(p.rotation + p.shearX) * kRad, ry = double(p.rotation + 90 + p.shearY) * kRad;
    return {float(std::cos(rx)) * p.scaleX,
            float(std::sin(rx)) * p.scaleX,
            float(std::cos(ry)) * p.scaleY,
            float(std::sin(ry)) * p.scaleY,
            p.x,
            p.y};
}

// Where time t falls among a timeline's keys (t at or after the first): the key before it, the one after
// (null past the last) and the eased progress between them.
struct KeySpan {
    const SkeletonKey& from;
    const SkeletonKey* to;
    float p;
};
KeySpan keySpan(const std::vector<SkeletonKey>& keys, float t) {
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float time, const SkeletonKey& k) { return time < k.time; });
    const SkeletonKey& from = *(next - 1);
    const SkeletonKey* to = next == keys.end() ? nullptr : &*next;
    return {from, to, to ? ease(from, (t - from.time) / (to->time - from.time)) : 0};
}

const SkeletonData& emptyData() {
    static const SkeletonData empty;
    return empty;
}

} // namespace

SkeletonAnimationState::SkeletonAnimationState(std::shared_ptr<const SkeletonData> data)
    : data_(data ? std::move(data)
                 : std::shared_ptr<const SkeletonData>(&emptyData(), [](const SkeletonData*) {})) {
    bones_.resize(data_->bones.size());
    applied_.resize(data_->bones.size());
    appliedValid_.resize(data_->bones.size());
    world_.resize(data_->bones.size());
    attachments_.resize(data_->slots.size());
    colors_.resize(data_->slots.size());
    deform_.resize(data_->slots.size());
    ikMix_.resize(data_->ikConstraints.size());
    ikBend_.resize(data_->ikConstraints.size());
    transformMix_.resize(data_->transformConstraints.size());
    buildUpdateOrder();
    pose();
}

void SkeletonAnimationState::buildUpdateOrder() {
    const SkeletonData& d = *data_;
    const size_t n = d.bones.size();
    order_.clear();
    std::vector<std::vector<int>> children(n);
    for (size_t i = 0; i < n; ++i)
        if (d.bones[i].parent >= 0) children[size_t(d.bones[i].parent)].push_back(int(i));
    std::vector<char> sorted(n, 0);
    std::vector<int> pending;
    // A bone is posed after its parents, once.
    auto sortBone = [&](int bone) {
        pending.clear();
        for (int b = bone; b >= 0 && !sorted[size_t(b)]; b = d.bones[size_t(b)].parent) pending.push_back(b);
        for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
            order_.push_back({UpdateStep::Kind::Bone, *it});
            sorted[size_t(*it)] = 1;
        }
    };
    // The children a constraint moves, and theirs, are posed again after it.
    auto resetChildren = [&](int bone) {
        pending.assign(children[size_t(bone)].begin(), children[size_t(bone)].end());
        while (!pending.empty()) {
            const int b = pending.back();
            pending.pop_back();
            if (!sorted[size_t(b)]) continue;
            sorted[size_t(b)] = 0;
            pending.insert(pending.end(), children[size_t(b)].begin(), children[size_t(b)].end());
        }
    };

    static const std::vector<int> none;
    const SkeletonSkin* skin = d.skins.empty() ? nullptr : &d.skins[size_t(skin_)];
    const std::vector<int>& skinIk = skin ? skin->ikConstraints : none;
    const std::vector<int>& skinTransform = skin ? skin->transformConstraints : none;
    auto applies = [](bool skinRequired, const std::vector<int>& listed, int index) {
        return !skinRequired || std::find(listed.begin(), listed.end(), index) != listed.end();
    };
    struct Constraint {
        int order;
        UpdateStep step;
    };
    std::vector<Constraint> constraints;
    for (size_t i = 0; i < d.ikConstraints.size(); ++i)
        if (applies(d.ikConstraints[i].skinRequired, skinIk, int(i)))
            constraints.push_back({d.ikConstraints[i].order, {UpdateStep::Kind::Ik, int(i)}});
    for (size_t i = 0; i < d.transformConstraints.size(); ++i) {
        const SkeletonTransformConstraintData& c = d.transformConstraints[i];
        if (c.applied && applies(c.skinRequired, skinTransform, int(i)))
            constraints.push_back({c.order, {UpdateStep::Kind::Transform, int(i)}});
    }
    std::stable_sort(constraints.begin(), constraints.end(),
                     [](const Constraint& a, const Constraint& b) { return a.order < b.order; });

    for (const Constraint& c : constraints) {
        const bool ik = c.step.kind == UpdateStep::Kind::Ik;
        const std::vector<int>& bones = ik ? d.ikConstraints[size_t(c.step.index)].bones
                                           : d.transformConstraints[size_t(c.step.index)].bones;
        sortBone(ik ? d.ikConstraints[size_t(c.step.index)].target
                    : d.transformConstraints[size_t(c.step.index)].target);
        if (ik) {
            // The chain's parent is posed first; a two-bone chain's child is posed by the constraint.
            sortBone(bones.front());
            order_.push_back(c.step);
            resetChildren(bones.front());
            sorted[size_t(bones.back())] = 1;
        } else {
            for (int b : bones) sortBone(b);
            order_.push_back(c.step);
            for (int b : bones) resetChildren(b);
            for (int b : bones) sorted[size_t(b)] = 1;
        }
    }
    for (size_t i = 0; i < n; ++i) sortBone(int(i));
}

int SkeletonAnimationState::resolve(int slot, int nameId) const {
    if (nameId < 0 || data_->skins.empty()) return -1;
    if (skin_ > 0) {
        const int chosen = data_->skins[size_t(skin_)].find(slot, nameId);
        if (chosen >= 0) return chosen;
    }
    return data_->skins[0].find(slot, nameId);
}

bool SkeletonAnimationState::setSkin(const std::string& name) {
    const int index = name.empty() ? 0 : data_->findSkin(name);
    if (index < 0 && name != "default") {
        logWarning(kModule, "no skin \"" + name + "\"; the skin shown stays");
        return false;
    }
    skin_ = std::max(index, 0);
    buildUpdateOrder();
    pose();
    return true;
}

const std::string& SkeletonAnimationState::skinName() const {
    static const std::string defaultName = "default";
    return data_->skins.empty() ? defaultName : data_->skins[size_t(skin_)].name;
}

SkeletonAnimationState::SkeletonAnimationState(SkeletonData data)
    : SkeletonAnimationState(std::make_shared<const SkeletonData>(std::move(data))) {}

bool SkeletonAnimationState::setAnimation(const std::string& name, bool loop) {
    const int index = data_->findAnimation(name);
    trackTime_ = 0;
    if (index < 0) {
        logWarning(kModule, "no animation \"" + name + "\"; the skeleton stays in its setup pose");
        animation_ = -1;
        name_.clear();
        loop_ = false;
        pose();
        return false;
    }
    animation_ = index;
    name_ = name;
    loop_ = loop;
    pose();
    return true;
}

void SkeletonAnimationState::clearAnimation() {
    animation_ = -1;
    name_.clear();
    loop_ = false;
    trackTime_ = 0;
    pose();
}

float SkeletonAnimationState::animationTime() const {
    if (animation_ < 0) return 0;
    const float duration = data_->animations[size_t(animation_)].duration;
    if (duration <= 0) return 0;
    if (loop_) return float(std::fmod(trackTime_, double(duration)));
    return float(std::min(trackTime_, double(duration)));
}

bool SkeletonAnimationState::isComplete() const {
    return animation_ >= 0 && !loop_ && trackTime_ >= data_->animations[size_t(animation_)].duration;
}

void SkeletonAnimationState::update(float dt) {
    if (std::isfinite(dt) && dt > 0) trackTime_ += dt;
    // Past its end a one-shot animation only holds its last pose; capping keeps float time exact.
    if (!loop_ && animation_ >= 0)
        trackTime_ = std::min(trackTime_, double(data_->animations[size_t(animation_)].duration));
    pose();
}

void SkeletonAnimationState::pose() {
    const SkeletonData& d = *data_;
    for (size_t i = 0; i < d.bones.size(); ++i) {
        const SkeletonBoneData& b = d.bones[i];
        bones_[i] = {b.x, b.y, b.rotation, b.scaleX, b.scaleY, b.shearX, b.shearY};
    }
    for (size_t i = 0; i < d.slots.size(); ++i) {
        attachments_[i] = resolve(int(i), d.slots[i].setupAttachment);
        colors_[i] = d.slots[i].color;
        deform_[i].clear(); // keeps its memory for the next pose
    }
    for (size_t i = 0; i < d.ikConstraints.size(); ++i) {
        ikMix_[i] = d.ikConstraints[i].mix;
        ikBend_[i] = d.ikConstraints[i].bendPositive ? 1.0f : -1.0f;
    }
    for (size_t i = 0; i < d.transformConstraints.size(); ++i) {
        const SkeletonTransformConstraintData& c = d.transformConstraints[i];
        transformMix_[i] = {c.rotateMix, c.translateMix, c.scaleMix, c.shearMix};
    }

    if (animation_ >= 0) {
        const float t = animationTime();
        for (const SkeletonTimeline& timeline : d.animations[size_t(animation_)].timelines) {
            if (t < timeline.keys.front().time) continue;
            const KeySpan span = keySpan(timeline.keys, t);
            const SkeletonKey& from = span.from;
            const SkeletonKey* to = span.to;
            const float p = span.p;
            auto channel = [&](int c) {
                return to ? from.value[c] + (to->value[c] - from.value[c]) * p : from.value[c];
            };

            const size_t target = size_t(timeline.target);
            switch (timeline.kind) {
            case SkeletonTimelineKind::Rotate: {
                const float angle =
                    to ? from.value[0] + shortestTurn(from.value[0], to->value[0]) * p : from.value[0];
                bones_[target].rotation = d.bones[target].rotation + angle;
                break;
            }
            case SkeletonTimelineKind::Translate:
                bones_[target].x = d.bones[target].x + channel(0);
                bones_[target].y = d.bones[target].y + channel(1);
                break;
            case SkeletonTimelineKind::Scale:
                bones_[target].scaleX = d.bones[target].scaleX * channel(0);
                bones_[target].scaleY = d.bones[target].scaleY * channel(1);
                break;
            case SkeletonTimelineKind::Shear:
                bones_[target].shearX = d.bones[target].shearX + channel(0);
                bones_[target].shearY = d.bones[target].shearY + channel(1);
                break;
            case SkeletonTimelineKind::Attachment:
                attachments_[target] = resolve(int(target), from.attachment);
                break;
            case SkeletonTimelineKind::Deform:
                break; // once every attachment key has been applied, below
            case SkeletonTimelineKind::Color:
                colors_[target] = {channel(0), channel(1), channel(2), channel(3)};
                break;
            case SkeletonTimelineKind::Ik:
                ikMix_[target] = channel(0);
                ikBend_[target] = from.value[1];
                break;
            case SkeletonTimelineKind::Transform:
                transformMix_[target] = {channel(0), channel(1), channel(2), channel(3)};
                break;
            }
        }
    }

    if (animation_ >= 0) {
        const float t = animationTime();
        for (const SkeletonTimeline& timeline : d.animations[size_t(animation_)].timelines) {
            if (timeline.kind != SkeletonTimelineKind::Deform || t < timeline.keys.front().time) continue;
            const size_t slot = size_t(timeline.target);
            const int shown = attachments_[slot];
            if (shown < 0 || d.slots[slot].attachments[size_t(shown)].deformSource != timeline.attachment)
                continue;
            const KeySpan span = keySpan(timeline.keys, t);
            const SkeletonKey& from = span.from;
            const SkeletonKey* to = span.to;
            const float p = span.p;
            const float* a = timeline.deform.data() + size_t(from.value[0]);
            const float* b = to ? timeline.deform.data() + size_t(to->value[0]) : a;
            std::vector<float>& out = deform_[slot];
            out.resize(timeline.deformSize);
            for (size_t k = 0; k < timeline.deformSize; ++k) out[k] = a[k] + (b[k] - a[k]) * p;
        }
    }

    std::copy(bones_.begin(), bones_.end(), applied_.begin());
    std::fill(appliedValid_.begin(), appliedValid_.end(), 1);
    for (const UpdateStep& step : order_) {
        const size_t index = size_t(step.index);
        switch (step.kind) {
        case UpdateStep::Kind::Bone:
            applied_[index] = bones_[index];
            appliedValid_[index] = 1;
            updateWorld(index);
            break;
        case UpdateStep::Kind::Ik:
            applyIk(index);
            break;
        case UpdateStep::Kind::Transform:
            applyTransform(index);
            break;
        }
    }
}

const Affine& SkeletonAnimationState::parentWorld(size_t bone) const {
    static const Affine identity;
    const int parent = data_->bones[bone].parent;
    return parent >= 0 ? world_[size_t(parent)] : identity;
}

void SkeletonAnimationState::updateWorld(size_t bone) {
    world_[bone] = parentWorld(bone) * localTransform(applied_[bone]);
}

SkeletonBonePose& SkeletonAnimationState::applied(size_t bone) {
    SkeletonBonePose& p = applied_[bone];
    if (appliedValid_[bone]) return p;
    appliedValid_[bone] = 1;
    // The local values that give the world transform a constraint left: no shear along x, the y axis
    // sheared and scaled (its sign the transform's handedness) as it lies.
    const Affine& parent = parentWorld(bone);
    if (std::fabs(parent.a * parent.d - parent.b * parent.c) < 1e-12f) return p;
    const Affine local = parent.inverse() * world_[bone];
    const float det = local.a * local.d - local.b * local.c;
    const float sign = det < 0 ? -1.0f : 1.0f;
    p.x = local.tx;
    p.y = local.ty;
    p.rotation = std::atan2(local.b, local.a) * kDegrees;
    p.shearX = 0;
    p.scaleX = std::hypot(local.a, local.b);
    p.scaleY = sign * std::hypot(local.c, local.d);
    p.shearY = wrapDegrees(std::atan2(sign * local.d, sign * local.c) * kDegrees - p.rotation - 90);
    return p;
}

void SkeletonAnimationState::applyIk(size_t constraint) {
    const SkeletonIkConstraintData& c = data_->ikConstraints[constraint];
    const float mix = ikMix_[constraint];
    if (mix == 0) {
        // A two-bone chain's child is posed by its constraint alone: as it is, then.
        if (c.bones.size() == 2) {
            applied(size_t(c.bones[1]));
            updateWorld(size_t(c.bones[1]));
        }
        return;
    }
    const Affine& target = world_[size_t(c.target)];
    if (c.bones.size() == 1)
        aimOneBone(size_t(c.bones[0]), {target.tx, target.ty}, mix);
    else
        bendTwoBones(size_t(c.bones[0]), size_t(c.bones[1]), {target.tx, target.ty}, ikBend_[constraint],
                     mix);
}

void SkeletonAnimationState::aimOneBone(size_t bone, Vec2 target, float mix) {
    const Affine& parent = parentWorld(bone);
    if (std::fabs(parent.a * parent.d - parent.b * parent.c) < 1e-12f) return;
    SkeletonBonePose& p = applied(bone);
    const Vec2 t = parent.inverse().apply(target);
    // The bone's x axis lies at rotation + shearX in its parent's space, turned back by a negative x scale.
    float turn = std::atan2(t.y - p.y, t.x - p.x) * kDegrees - p.shearX - p.rotation;
    if (p.scaleX < 0) turn += 180;
    p.rotation += wrapDegrees(turn) * mix;
    updateWorld(bone);
}

void SkeletonAnimationState::bendTwoBones(size_t parentBone, size_t child, Vec2 target, float bend,
                                          float mix) {
    // Worked in the space of the parent's parent, where the parent's rotation turns the whole chain about
    // the parent's origin.
    SkeletonBonePose& pp = applied(parentBone);
    SkeletonBonePose& cp = applied(child);
    const Affine& above = parentWorld(parentBone);
    if (std::fabs(above.a * above.d - above.b * above.c) < 1e-12f) {
        updateWorld(child);
        return;
    }
    const Affine parentLocal = localTransform(pp);
    const Vec2 origin{pp.x, pp.y};
    const Vec2 elbow = parentLocal.apply({cp.x, cp.y});
    const Vec2 tip = parentLocal.apply(localTransform(cp).apply({data_->bones[child].length, 0}));
    const Vec2 t = above.inverse().apply(target);
    const Vec2 upper = elbow - origin, lower = tip - elbow, reach = t - origin;
    const float l1 = std::hypot(upper.x, upper.y), l2 = std::hypot(lower.x, lower.y);
    if (l1 < 1e-4f) { // no upper bone to bend about: the parent just aims
        aimOneBone(parentBone, target, mix);
        updateWorld(child);
        return;
    }
    // The child's turn from the parent's line that puts the tip at the target's distance (straight when
    // it is out of reach, folded when too near), on the side the bend asks for.
    const float d2 = reach.x * reach.x + reach.y * reach.y;
    const float cosine =
        l2 < 1e-4f ? 1.0f : std::clamp((d2 - l1 * l1 - l2 * l2) / (2 * l1 * l2), -1.0f, 1.0f);
    const float wanted = std::acos(cosine) * bend;
    const float now =
        std::atan2(upper.x * lower.y - upper.y * lower.x, upper.x * lower.x + upper.y * lower.y);
    const float childTurn = wanted - now;
    const float cs = std::cos(childTurn), sn = std::sin(childTurn);
    const Vec2 newTip = elbow + Vec2{lower.x * cs - lower.y * sn, lower.x * sn + lower.y * cs};
    const Vec2 toTip = newTip - origin;
    const float parentTurn = std::atan2(reach.y, reach.x) - std::atan2(toTip.y, toTip.x);
    // A parent that mirrors its children turns them the other way round in its own space.
    const float handedness = parentLocal.a * parentLocal.d - parentLocal.b * parentLocal.c < 0 ? -1.0f : 1.0f;
    pp.rotation += wrapDegrees(parentTurn * kDegrees) * mix;
    cp.rotation += wrapDegrees(childTurn * kDegrees * handedness) * mix;
    updateWorld(parentBone);
    updateWorld(child);
}

void SkeletonAnimationState::applyTransform(size_t constraint) {
    const SkeletonTransformConstraintData& c = data_->transformConstraints[constraint];
    const auto& [rotateMix, translateMix, scaleMix, shearMix] = transformMix_[constraint];
    const Affine& t = world_[size_t(c.target)];
    // Offsets turn the way the target's space does.
    const float reflect = t.a * t.d - t.b * t.c > 0 ? 1.0f : -1.0f;
    const float offsetRotation = c.offsetRotation * reflect / kDegrees;
    const float offsetShearY = c.offsetShearY * reflect / kDegrees;
    for (int b : c.bones) {
        Affine& w = world_[size_t(b)];
        if (rotateMix != 0) {
            const float r =
                wrapRadians(std::atan2(t.b, t.a) - std::atan2(w.b, w.a) + offsetRotation) * rotateMix;
            const float cs = std::cos(r), sn = std::sin(r);
            const Affine turned{cs * w.a - sn * w.b,
                                sn * w.a + cs * w.b,
                                cs * w.c - sn * w.d,
                                sn * w.c + cs * w.d,
                                w.tx,
                                w.ty};
            w = turned;
        }
        if (translateMix != 0) {
            const Vec2 to = t.apply({c.offsetX, c.offsetY});
            w.tx += (to.x - w.tx) * translateMix;
            w.ty += (to.y - w.ty) * translateMix;
        }
        if (scaleMix > 0) {
            const float sx = std::hypot(w.a, w.b), sy = std::hypot(w.c, w.d);
            if (sx > 1e-5f) {
                const float k = (sx + (std::hypot(t.a, t.b) - sx + c.offsetScaleX) * scaleMix) / sx;
                w.a *= k, w.b *= k;
            }
            if (sy > 1e-5f) {
                const float k = (sy + (std::hypot(t.c, t.d) - sy + c.offsetScaleY) * scaleMix) / sy;
                w.c *= k, w.d *= k;
            }
        }
        if (shearMix > 0) {
            // The y axis's angle from the x axis, moved toward the target's.
            const float y = std::atan2(w.d, w.c);
            const float shear =
                wrapRadians(std::atan2(t.d, t.c) - std::atan2(t.b, t.a) - (y - std::atan2(w.b, w.a)));
            const float r = y + (shear + offsetShearY) * shearMix, length = std::hypot(w.c, w.d);
            w.c = std::cos(r) * length;
            w.d = std::sin(r) * length;
        }
        appliedValid_[size_t(b)] = 0;
    }
}

const SkeletonBonePose& SkeletonAnimationState::bonePose(int bone) const {
    static const SkeletonBonePose none;
    return bone >= 0 && size_t(bone) < bones_.size() ? bones_[size_t(bone)] : none;
}

const Affine& SkeletonAnimationState::boneWorldTransform(int bone) const {
    static const Affine identity;
    return bone >= 0 && size_t(bone) < world_.size() ? world_[size_t(bone)] : identity;
}

int SkeletonAnimationState::slotAttachment(int slot) const {
    return slot >= 0 && size_t(slot) < attachments_.size() ? attachments_[size_t(slot)] : -1;
}

Color4F SkeletonAnimationState::slotColor(int slot) const {
    return slot >= 0 && size_t(slot) < colors_.size() ? colors_[size_t(slot)] : Color4F{1, 1, 1, 1};
}

void SkeletonAnimationState::computeQuads(std::vector<SkeletonQuad>& out) const {
    const SkeletonData& d = *data_;
    size_t count = 0;
    for (size_t i = 0; i < d.slots.size(); ++i)
        if (attachments_[i] >= 0 &&
            d.slots[i].attachments[size_t(attachments_[i])].kind == SkeletonAttachmentKind::Region)
            ++count;
    // Resizing keeps the surviving quads' page strings, whose buffers the assignments below reuse.
    out.resize(count);
    size_t n = 0;
    for (size_t i = 0; i < d.slots.size(); ++i) {
        if (attachments_[i] < 0) continue;
        const SkeletonSlotData& slot = d.slots[i];
        if (slot.attachments[size_t(attachments_[i])].kind != SkeletonAttachmentKind::Region) continue;
        const SkeletonAttachment& a = slot.attachments[size_t(attachments_[i])];
        const Affine& world = world_[size_t(slot.bone)];
        SkeletonQuad& q = out[n++];
        q.page = d.pages[size_t(a.page)];
        for (int k = 0; k < 4; ++k) {
            q.corners[k] = world.apply(a.corners[k]);
            q.uv[k] = a.uv[k];
        }
        const Color4F& c = colors_[i];
        q.color = {c.r * a.color.r, c.g * a.color.g, c.b * a.color.b, c.a * a.color.a};
    }
}

void SkeletonAnimationState::computeDrawList(SkeletonDrawList& out) const {
    const SkeletonData& d = *data_;
    out.items.clear();
    out.positions.clear();
    out.uvs.clear();
    out.indices.clear();
    for (size_t i = 0; i < d.slots.size(); ++i) {
        if (attachments_[i] < 0) continue;
        const SkeletonSlotData& slot = d.slots[i];
        const SkeletonAttachment& a = slot.attachments[size_t(attachments_[i])];
        SkeletonDrawList::Item item;
        item.page = a.page;
        item.blend = slot.blend;
        const Color4F& c = colors_[i];
        item.color = {c.r * a.color.r, c.g * a.color.g, c.b * a.color.b, c.a * a.color.a};
        item.firstVertex = out.positions.size();
        item.firstIndex = out.indices.size();
        if (a.kind == SkeletonAttachmentKind::Region) {
            const Affine& world = world_[size_t(slot.bone)];
            for (int k = 0; k < 4; ++k) {
                out.positions.push_back(world.apply(a.corners[k]));
                out.uvs.push_back(a.uv[k]);
            }
            for (uint16_t k : {0, 1, 2, 2, 3, 0}) out.indices.push_back(k);
        } else {
            const bool deformed = !deform_[i].empty() && deform_[i].size() == a.vertices.size();
            const float* offset = deformed ? deform_[i].data() : nullptr;
            auto at = [&](size_t k) {
                return Vec2{a.vertices[2 * k] + (offset ? offset[2 * k] : 0),
                            a.vertices[2 * k + 1] + (offset ? offset[2 * k + 1] : 0)};
            };
            if (!a.weighted()) {
                const Affine& world = world_[size_t(slot.bone)];
                for (int v = 0; v < a.vertexCount; ++v) out.positions.push_back(world.apply(at(size_t(v))));
            } else {
                size_t next = 0, influence = 0;
                for (int v = 0; v < a.vertexCount; ++v) {
                    const int count = a.influences[next++];
                    Vec2 p{0, 0};
                    for (int k = 0; k < count; ++k, ++influence) {
                        const Vec2 q = world_[size_t(a.influences[next++])].apply(at(influence));
                        const float w = a.weights[influence];
                        p = {p.x + q.x * w, p.y + q.y * w};
                    }
                    out.positions.push_back(p);
                }
            }
            out.uvs.insert(out.uvs.end(), a.uvs.begin(), a.uvs.end());
            out.indices.insert(out.indices.end(), a.triangles.begin(), a.triangles.end());
        }
        item.vertexCount = out.positions.size() - item.firstVertex;
        item.indexCount = out.indices.size() - item.firstIndex;
        out.items.push_back(item);
    }
}

} // namespace engine
