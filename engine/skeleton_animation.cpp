#include "engine/skeleton_animation.h"

#include <algorithm>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/renderer.h"

namespace engine {

SkeletonAnimation::SkeletonAnimation(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    TextureCache& cache = Director::instance().textureCache();
    // A page without a size line is measured by loading its picture, which the node keeps anyway.
    const SkeletonPageSize pageSize = [&cache](const AtlasPage& page, int& width, int& height) {
        const TexturePtr t = cache.addImage(page.name, page.premultipliedAlpha);
        if (!t) return false;
        width = t->width();
        height = t->height();
        return true;
    };
    SkeletonData data = loadSkeletonFiles(jsonFile, atlasFile, scale, pageSize);
    if (!data.valid()) return; // the reader has warned
    for (size_t i = 0; i < data.pages.size(); ++i)
        pages_.push_back(cache.addImage(data.pages[i], data.premultipliedPages[i]));
    state_ = std::make_unique<SkeletonAnimationState>(std::move(data));
    state_->update(0); // the setup pose, until an animation plays
}

bool SkeletonAnimation::setSkin(const std::string& name) {
    return state_ && state_->setSkin(name);
}

bool SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    if (!state_) return false;
    if (track != 0) {
        logWarningOnce("skeleton", "track", "only track 0 is supported");
        return false;
    }
    if (!state_->setAnimation(name, loop)) return false;
    state_->update(0);
    return true;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    if (state_ && !isScheduled("skeleton")) schedule("skeleton", [this](float dt) { state_->update(dt); });
}

namespace {

// Every page is premultiplied once it is a texture (a straight page when it is loaded, a "pma" page as it
// is), so each mode takes its premultiplied blend function, in SkeletonBlend's order.
constexpr uint32_t kOne = 1, kOneMinusSrcColor = 0x0301, kOneMinusSrcAlpha = 0x0303, kDstColor = 0x0306;
constexpr BlendFunc kBlendFuncs[] = {
    {kOne, kOneMinusSrcAlpha},      // normal
    {kOne, kOne},                   // additive
    {kDstColor, kOneMinusSrcAlpha}, // multiply
    {kOne, kOneMinusSrcColor},      // screen
};

} // namespace

void SkeletonAnimation::draw(Renderer& renderer, const Affine& m, uint8_t opacity) {
    if (!state_ || opacity == 0) return;
    state_->computeDrawList(drawList_);
    const float nodeAlpha = opacity / 255.0f;
    for (const SkeletonDrawList::Item& item : drawList_.items) {
        const Texture* tex = pages_[size_t(item.page)].get();
        if (!tex) continue;
        const float a = std::clamp(item.color.a * nodeAlpha, 0.0f, 1.0f);
        const auto ch = [a](float c) {
            return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * a * 255 + 0.5f);
        };
        const uint8_t r = ch(item.color.r), g = ch(item.color.g), b = ch(item.color.b),
                      al = static_cast<uint8_t>(a * 255 + 0.5f);
        auto vertex = [&](size_t k) {
            const Vec2 p = m.apply(drawList_.positions[item.firstVertex + k]);
            const Vec2 uv = drawList_.uvs[item.firstVertex + k];
            return Vertex{p.x, p.y, r, g, b, al, uv.x, uv.y};
        };
        // Regions and meshes alike go out as the triangle lists the draw list holds; the renderer merges
        // consecutive ones of one blend mode into one batch.
        vertices_.clear();
        for (size_t k = 0; k < item.vertexCount; ++k) vertices_.push_back(vertex(k));
        renderer.drawTriangles(tex, kBlendFuncs[size_t(item.blend)], nullptr, vertices_.data(),
                               vertices_.size(), drawList_.indices.data() + item.firstIndex, item.indexCount);
    }
}

} // namespace engine
