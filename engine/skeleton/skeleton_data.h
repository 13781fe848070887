// Skeletal animation data: a skeleton exported as JSON (the 3.x exports of the usual 2D skeletal
// animation tools) with its text texture atlas, read into plain tables the animation state poses.
//
// Versions: the editor version is read from "skeleton"/"spine". 3.x is read; any other version is
// refused with one warning naming it; a file without a version is read as 3.x, with one warning.
//
// Subset read:
//   skeleton    spine (the version), width and height.
//   bones       name, parent, length, x, y, rotation, scaleX, scaleY, shearX, shearY.
//   slots       name, bone, attachment, color ("RRGGBBAA" or "RRGGBB"), blend (normal, additive,
//               multiply, screen).
//   skins       the 3.7 object form {"default": {slot: {name: attachment}}} and the 3.8 array form
//               [{"name": "default", "attachments": {...}}]. Every skin is read; a slot shows the
//               attachment of the chosen skin, or else the default skin's (SkeletonAnimationState::setSkin).
//   attachments region (no "type", or "region"): name, path, x, y, rotation, scaleX, scaleY, width,
//               height, color. mesh: path, uvs, triangles, vertices (weighted or not), color; hull, edges,
//               width and height are not needed. linkedmesh: parent, skin, deform, path, color: the
//               parent's geometry with its own picture. The atlas region is "path", else "name", else
//               the key. Bounding boxes and points are not drawn and are skipped.
//   ik          name, order, bones (one, or a parent and its child), target, mix, bendPositive, skin.
//   transform   name, order, bones, target, rotation, x, y, scaleX, scaleY, shearY (the offsets),
//               rotateMix, translateMix, scaleMix, shearMix, skin. A 3.8 skin's "ik" and "transform"
//               lists name the constraints that need a skin ("skin": true) and apply while it is shown.
//   animations  bone timelines rotate (angle, or value), translate (x, y), scale (x, y), shear (x, y);
//               slot timelines attachment (name, or null to hide) and color; deform (3.8) or ffd (3.7)
//               keys of meshes (offset, vertices); ik keys (mix, bendPositive) and transform keys (the
//               four mixes) by constraint name. Curves: linear, "stepped", and bezier as
//               [cx1, cy1, cx2, cy2] (3.7) or as curve = cx1 with c2, c3, c4 (3.8). Events are skipped.
// What the file uses beyond this (clipping and path attachments; path constraints and their timelines;
// IK softness, compress and stretch; local and relative transform constraints; skin bones; draw order
// timelines; two-colour tinting; a blend mode of another name; bone transform modes other than normal)
// is left out of the drawing, with one warning naming every such part, and the rest loads.
//
// Missing keys take the format's defaults: positions, angles and shears 0, scales 1, colours white, a
// region's width and height 32, key times 0. Angles are degrees counter-clockwise, y up.
//
// The load scale multiplies lengths and positions (bone length, x and y, attachment x, y, width and
// height, mesh vertices, translate and deform keys); angles, scales and shears are unitless and stay.
//
// The atlas is read by readTextureAtlas: pages without a size line take their picture's size, asked of
// `pageSize`. Premultiplied pages ("pma: true") are reported in `premultipliedPages`, for whoever loads
// the pictures.
//
// Contract: loadSkeleton never throws. Text that is not such a skeleton (bad JSON or atlas, another
// editor version, a bone whose parent is unknown or listed after it, an unknown bone, slot or skin, a
// duplicate name, a negative size, a region missing from the atlas, a mesh whose parts do not agree, a
// bad colour, a non-finite number, more than the caps below) gives an empty skeleton (valid() == false)
// and exactly one warning from module "skeleton".
#pragma once

#include "engine/math.h"
#include "engine/skeleton/texture_atlas.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SkeletonBoneData {
    std::string name;
    int parent = -1; // index of the parent bone, always lower than this bone's; -1 for a root
    float length = 0;
    float x = 0, y = 0;
    float rotation = 0; // degrees counter-clockwise
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0; // degrees
};

enum class SkeletonAttachmentKind { Region, Mesh };

// An attachment of one skin, resolved against the atlas at load time.
struct SkeletonAttachment {
    std::string name; // the key the slot and the attachment timelines use
    SkeletonAttachmentKind kind = SkeletonAttachmentKind::Region;
    int page = 0; // index into SkeletonData::pages
    Color4F color{1, 1, 1, 1};
    // Regions: the packed picture's corners in its bone's space (attachment offset, rotation, scale and
    // the atlas's stripped whitespace applied): bottom-left, bottom-right, top-right, top-left.
    Vec2 corners[4];
    Vec2 uv[4]; // same order; v = 0 at the top of the page picture
    // Meshes
    int vertexCount = 0;
    std::vector<Vec2> uvs;           // one per vertex, on the page (v = 0 at the top)
    std::vector<uint16_t> triangles; // three vertex indices each
    // Unweighted: (x, y) per vertex in the slot's bone space. Weighted: (x, y) per influence, in the
    // influencing bone's space.
    std::vector<float> vertices;
    std::vector<int> influences; // weighted only: per vertex, its count of bones, then their indices
    std::vector<float> weights;  // weighted only: one per influence
    int deformSource = -1;       // index in the slot's attachments whose deform keys move this mesh
    bool weighted() const { return !influences.empty(); }
    size_t deformSize() const { return vertices.size(); } // floats a deform key holds
};

// How a slot's pictures combine with what lies under them.
enum class SkeletonBlend { Normal, Additive, Multiply, Screen };

struct SkeletonSlotData {
    std::string name;
    int bone = 0;
    SkeletonBlend blend = SkeletonBlend::Normal;
    int setupAttachment = -1; // index into attachmentNames, -1 for none
    Color4F color{1, 1, 1, 1};
    std::vector<std::string> attachmentNames;    // every key any skin gives this slot, or a timeline names
    std::vector<SkeletonAttachment> attachments; // of every skin
    int findAttachmentName(std::string_view name) const; // -1 when absent
};

struct SkeletonSkin {
    std::string name;
    // Per slot, per attachment name: index into the slot's attachments, -1 where this skin has none.
    std::vector<std::vector<int>> slots;
    // The constraints that need a skin (skinRequired) and apply while this one is shown.
    std::vector<int> ikConstraints, transformConstraints;
    int find(int slot, int nameId) const;
};

// Turns one bone, or a bone and its child, so that the end of the chain reaches the target bone.
struct SkeletonIkConstraintData {
    std::string name;
    int order = 0;          // constraints apply by order, then IK before transform
    std::vector<int> bones; // one bone, or a parent and its child
    int target = 0;
    float mix = 1;            // 0 the bones' own rotation, 1 the constraint's
    bool bendPositive = true; // two bones: the child turns counter-clockwise from its parent
    bool skinRequired = false;
};

// Moves the bones' world transforms toward the target bone's, by a mix for each of rotation,
// translation, scale and shear, with offsets from the target's.
struct SkeletonTransformConstraintData {
    std::string name;
    int order = 0;
    std::vector<int> bones;
    int target = 0;
    float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
    float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
    bool skinRequired = false;
    bool applied = true; // false for the local and relative kinds, which are left out
};

enum class SkeletonCurve { Linear, Stepped, Bezier };

// One key of a timeline. `value` holds 1 (rotate), 2 (translate, scale, shear) or 4 (colour r, g, b, a)
// channels; attachment keys use `attachment`; deform keys hold in value[0] where their offsets start in
// the timeline's `deform`; IK keys hold the mix and the bend (+1 or -1, not blended); transform
// constraint keys their four mixes. The curve shapes the way to the next key.
struct SkeletonKey {
    float time = 0;
    float value[4] = {0, 0, 0, 0};
    int attachment = -1; // attachment timelines: index into the slot's attachmentNames, -1 hides the slot
    SkeletonCurve curve = SkeletonCurve::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1; // bezier control points, the segment normalised to 0..1
};

enum class SkeletonTimelineKind { Rotate, Translate, Scale, Shear, Attachment, Color, Deform, Ik, Transform };

struct SkeletonTimeline {
    SkeletonTimelineKind kind = SkeletonTimelineKind::Rotate;
    // bone index; slot index for attachment, colour and deform timelines; constraint index for IK and
    // transform timelines
    int target = 0;
    std::vector<SkeletonKey> keys; // at least one, sorted by time
    // Deform timelines: the mesh (index in the slot's attachments) and, per key, its full offsets from
    // the setup vertices (deformSize floats, key after key).
    int attachment = -1;
    size_t deformSize = 0;
    std::vector<float> deform;
};

struct SkeletonAnimationData {
    std::string name;
    float duration = 0; // the last key's time over all timelines
    std::vector<SkeletonTimeline> timelines;
};

struct SkeletonData {
    bool isValid = false;
    std::string version;                 // the editor version the file names, "" when it names none
    float width = 0, height = 0;         // as the skeleton says, after the load scale
    std::vector<std::string> pages;      // atlas page picture names (see loadSkeletonFiles)
    std::vector<SkeletonBoneData> bones; // parents before children
    std::vector<SkeletonSlotData> slots; // in draw order
    std::vector<SkeletonSkin> skins;     // the default skin first (empty when the file has none)
    std::vector<SkeletonIkConstraintData> ikConstraints;
    std::vector<SkeletonTransformConstraintData> transformConstraints;
    std::vector<SkeletonAnimationData> animations;
    std::vector<bool> premultipliedPages; // per page: its picture holds premultiplied colour

    bool valid() const { return isValid; }
    int findBone(std::string_view name) const;      // -1 when absent
    int findSlot(std::string_view name) const;      // -1 when absent
    int findAnimation(std::string_view name) const; // -1 when absent
    int findSkin(std::string_view name) const;      // -1 when absent
    int findIkConstraint(std::string_view name) const;
    int findTransformConstraint(std::string_view name) const;
};

constexpr size_t kMaxSkeletonJsonBytes = 32u << 20;
constexpr size_t kMaxSkeletonBones = 4096;
constexpr size_t kMaxSkeletonSlots = 4096;
constexpr size_t kMaxSkeletonAttachments = 65536; // over all slots
constexpr size_t kMaxSkeletonAnimations = 4096;
constexpr size_t kMaxSkeletonKeys = 1u << 20; // over all timelines of all animations
constexpr size_t kMaxSkeletonSkins = 1024;
constexpr size_t kMaxSkeletonConstraints = 4096;    // of each kind
constexpr size_t kMaxSkeletonMeshFloats = 1u << 22; // mesh vertices and deform keys, over the file
constexpr size_t kMaxMeshVertices = 65536;          // a mesh's vertices must fit 16-bit indices

using SkeletonPageSize = AtlasPageSize;

// From text: the pages keep their names as written. `nameForLog` names the skeleton in the warning.
SkeletonData loadSkeleton(std::string_view jsonText, std::string_view atlasText, float scale,
                          const std::string& nameForLog = "skeleton", const SkeletonPageSize& pageSize = {});
// Reads both files through FileUtils (search path or absolute names); a file that cannot be read is
// malformed input like any other. Pages are the pictures beside the atlas file (`pages` names them so);
// a page without a size line is measured by `pageSize`, by default by decoding its picture.
SkeletonData loadSkeletonFiles(const std::string& jsonFile, const std::string& atlasFile, float scale,
                               const SkeletonPageSize& pageSize = {});

} // namespace engine
