// Reading a JSON skeleton export against its atlas, for loadSkeleton: bones, slots, skins and their
// region attachments here; constraints in skeleton_constraint_reader.cpp; meshes in
// skeleton_mesh_reader.cpp; animations and their keys in skeleton_animation_reader.cpp. Inner part of the
// skeleton loader, not for use elsewhere.
#pragma once

#include <rapidjson/document.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace engine {

namespace skeleton_reading {
constexpr const char* kModule = "skeleton";
using Json = rapidjson::Value;
// Larger magnitudes are no real pose and would turn into infinities once scaled and composed.
constexpr double kMaxMagnitude = 1e9;
constexpr float kMaxLoadScale = 1e4f;
constexpr float kDefaultRegionSize = 32;
} // namespace skeleton_reading

// Reads one JSON skeleton against one atlas. The first failure is kept in `error`; every step returns
// false once it has failed, so callers just stop.
class SkeletonJsonReader {
  public:
    using Json = skeleton_reading::Json;

    SkeletonJsonReader(const TextureAtlas& atlas, float scale, SkeletonData& out)
        : atlas_(atlas), scale_(scale), out_(out) {}

    bool read(const Json& root);
    const std::string& error() const { return error_; }
    const std::set<std::string>& unsupported() const { return unsupported_; }

  private:
    bool fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return false;
    }

    // An absent key gives `fallback`; a present one must be a finite number of sane size.
    bool number(const Json& object, const char* key, float fallback, float& out, const std::string& where);
    // An absent key (or null) gives nullopt through `out`; a present one must be a string.
    bool optionalString(const Json& object, const char* key, std::optional<std::string>& out,
                        const std::string& where);
    bool color(const Json& object, const char* key, Color4F& out, const std::string& where);
    bool boolean(const Json& object, const char* key, bool fallback, bool& out, const std::string& where);

    bool readSkeletonInfo(const Json& root);
    bool readBones(const Json& bones);
    // Constraints, in skeleton_constraint_reader.cpp.
    bool readConstraints(const Json& root);
    bool constraintHead(const Json& map, const std::string& kind, std::string& name, int& order, int& target,
                        bool& skinRequired);
    bool boneList(const Json& map, const std::string& where, std::vector<int>& out);
    bool readIkConstraint(const Json& map);
    bool readTransformConstraint(const Json& map);
    bool readSkinConstraints(const Json& skinMap, SkeletonSkin& skin);
    bool readConstraintTimelines(const std::string& animation, const Json& map, SkeletonAnimationData& out);
    bool readSlots(const Json& slots);
    bool readSkins(const Json& skins);
    bool readSkin(const std::string& name, const Json* attachments);
    bool readSkinAttachments(int skin, const Json& attachments);
    const AtlasRegion* regionFor(const std::string& key, const Json& map, const std::string& where);
    bool readRegionAttachment(const std::string& key, const Json& map, SkeletonSlotData& slot);
    bool readMeshAttachment(const std::string& key, const Json& map, int slot, bool linked);
    bool floats(const Json& object, const char* key, std::vector<float>& out, const std::string& where);
    bool resolveMeshes();
    bool readDeform(const std::string& animation, const Json& skins, SkeletonAnimationData& out);
    bool readAnimation(const std::string& name, const Json& map);
    bool readKeys(const Json& keys, SkeletonTimeline& timeline, const std::string& where);
    // Reads the keys into `timeline` (kind and target set) and adds it to `animation` unless it has none.
    bool addTimeline(SkeletonTimeline timeline, const Json& keys, const std::string& where,
                     SkeletonAnimationData& animation);
    bool readCurve(const Json& key, SkeletonKey& out, const std::string& where);

    // A mesh read from a skin, waiting for its page coordinates (and, if linked, its parent's geometry).
    struct PendingMesh {
        int slot = 0, index = 0; // the attachment
        const AtlasRegion* region = nullptr;
        std::vector<Vec2> uvs; // as written: 0..1 over the whole original picture, v down
        bool linked = false;
        std::string parent, parentSkin;
        bool deform = true;
    };
    // A skin's entry: slot, attachment name id, index in the slot's attachments.
    struct SkinEntry {
        int slot, nameId, index;
    };

    int nameId(SkeletonSlotData& slot, const std::string& name);
    int skinAttachment(int skin, int slot, int nameId) const; // index in the slot's attachments, or -1
    void buildSkinTables();

    const TextureAtlas& atlas_;
    float scale_;
    SkeletonData& out_;
    std::vector<std::optional<std::string>> setupAttachmentNames_;
    std::vector<std::vector<SkinEntry>> skinEntries_; // per skin
    std::vector<PendingMesh> meshes_;
    std::set<std::string> unsupported_;
    bool defaultSeen_ = false;
    size_t attachmentCount_ = 0;
    size_t keyCount_ = 0;
    size_t meshFloats_ = 0;
    std::string error_;
};

} // namespace engine
