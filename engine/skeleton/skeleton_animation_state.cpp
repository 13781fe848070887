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
    world_.resize(data_->bones.size());
    attachments_.resize(data_->slots.size());
    colors_.resize(data_->slots.size());
    deform_.resize(data_->slots.size());
    pose();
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

    for (size_t i = 0; i < d.bones.size(); ++i) {
        const Affine local = localTransform(bones_[i]);
        const int parent = d.bones[i].parent;
        world_[i] = parent >= 0 ? world_[size_t(parent)] * local : local;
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
