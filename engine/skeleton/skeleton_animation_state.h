// Plays one animation of a skeleton and turns the posed skeleton into textured quads.
//
// One track: setAnimation replaces what plays, with no mixing between animations. Every update poses the
// skeleton afresh from its setup pose, so a bone or slot that the animation does not key stays as set
// up, and a timeline before its first key leaves its bone or slot as set up too. Rotation keys turn the
// shorter way round (a step of 350 degrees turns -10); rotate and translate keys add to the setup pose,
// scale keys multiply it, colour keys replace the slot colour, attachment keys swap the slot's picture,
// deform keys move a mesh's vertices from their setup places (only while the slot shows that mesh, or a
// mesh linked to it that takes its deformation).
// Bones compose as usual: each bone's world transform is its parent's times its own local transform
// (translation, then rotation with shear, then scale). The skeleton's own space has y up; draw it at the
// owning node's transform.
//
// Constraints then act in the editor's order: by their order number (IK before transform at equal
// numbers), each once its target and its bones' parents are posed, the children of the bones it moved
// posed again after it. IK turns one bone to point at its target, or a parent and its child so that the
// child's tip reaches the target (the child bending counter-clockwise from its parent when bendPositive,
// in the space of the parent's parent; a target out of reach straightens the chain toward it); mix
// blends each bone between its own rotation and the constraint's. With a parent scaled unevenly (or
// sheared) two-bone IK is approximate: its child's turn is taken as a plain rotation. A transform
// constraint moves each bone's world rotation, position, scale and shear toward the target's (plus
// offsets) by its four mixes. IK and transform timelines replace the mixes (and the bend); a constraint
// that needs a skin applies while the skin shown lists it.
//
// Nothing here allocates per frame once the output vector has grown to size, and nothing throws. A state
// over an invalid SkeletonData is usable and produces no quads.
#pragma once

#include "engine/math.h"
#include "engine/skeleton/skeleton_data.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What the skeleton draws, in slot order: each item a triangle list on one page. Regions come as two
// triangles over their four corners.
struct SkeletonDrawList {
    struct Item {
        int page = 0;
        SkeletonBlend blend = SkeletonBlend::Normal; // the slot's
        Color4F color; // slot colour times attachment colour, straight (not premultiplied) alpha
        size_t firstVertex = 0, vertexCount = 0;
        size_t firstIndex = 0, indexCount = 0; // indices count from the item's first vertex
    };
    std::vector<Item> items;
    std::vector<Vec2> positions; // skeleton space
    std::vector<Vec2> uvs;       // on the page, v = 0 at the top row
    std::vector<uint16_t> indices;
};

struct SkeletonQuad {
    std::string page; // atlas page picture file name, as the atlas names it
    // The picture's bottom-left, bottom-right, top-right and top-left corners in the skeleton's space;
    // uv holds the same corners on the page (0..1, v = 0 at the top row of the page picture).
    Vec2 corners[4];
    Vec2 uv[4];
    Color4F color; // slot colour times attachment colour, straight (not premultiplied) alpha
};

// A bone's local values after the animation was applied.
struct SkeletonBonePose {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
};

class SkeletonAnimationState {
  public:
    explicit SkeletonAnimationState(std::shared_ptr<const SkeletonData> data);
    explicit SkeletonAnimationState(SkeletonData data);

    const SkeletonData& data() const { return *data_; }

    // Playing
    // Starts `name` from its beginning; an unknown name logs one warning, stops what played and leaves
    // the setup pose (returns false).
    bool setAnimation(const std::string& name, bool loop);
    void clearAnimation();                                     // back to the setup pose
    const std::string& animationName() const { return name_; } // "" when nothing plays
    // Shows the named skin over the default one (a slot shows the chosen skin's attachment, else the
    // default's). "default" or "" goes back to the default skin alone. An unknown name logs one warning
    // and keeps the skin shown (returns false).
    bool setSkin(const std::string& name);
    const std::string& skinName() const;
    bool looping() const { return loop_; }
    float trackTime() const { return float(trackTime_); } // seconds played since setAnimation
    float animationTime() const; // the time the pose is taken at (wrapped when looping)
    bool isComplete() const;     // a non-looping animation has played to its end (never when looping)
    // Advances by dt seconds and poses; update(0) only poses. A negative or non-finite dt counts as 0.
    void update(float dt);

    // The pose
    const SkeletonBonePose& bonePose(int bone) const;
    const Affine& boneWorldTransform(int bone) const; // bone space to skeleton space
    Vec2 boneWorldPosition(int bone) const { return boneWorldTransform(bone).apply({0, 0}); }
    int slotAttachment(int slot) const; // index into the slot's attachments, -1 for none
    Color4F slotColor(int slot) const;

    // Drawing
    // Replaces `out` with one quad per slot showing a region, in slot (draw) order; meshes are left out.
    void computeQuads(std::vector<SkeletonQuad>& out) const;
    // Replaces `out` with everything the slots show, regions and meshes, in slot (draw) order.
    void computeDrawList(SkeletonDrawList& out) const;

  private:
    // One step of posing: a bone's world transform from its parent's, or a constraint.
    struct UpdateStep {
        enum class Kind : uint8_t { Bone, Ik, Transform } kind;
        int index;
    };
    void pose();
    void buildUpdateOrder();                 // for the constraints that apply under the skin shown
    int resolve(int slot, int nameId) const; // index into the slot's attachments, -1 for none
    const Affine& parentWorld(size_t bone) const;
    void updateWorld(size_t bone);          // from its applied values
    SkeletonBonePose& applied(size_t bone); // its applied values, read back from its world if moved there
    void applyIk(size_t constraint);
    void aimOneBone(size_t bone, Vec2 target, float mix);
    void bendTwoBones(size_t parent, size_t child, Vec2 target, float bend, float mix);
    void applyTransform(size_t constraint);

    std::shared_ptr<const SkeletonData> data_;
    int animation_ = -1;
    std::string name_;
    bool loop_ = false;
    double trackTime_ = 0;                  // double: a loop that runs for hours still wraps exactly
    std::vector<SkeletonBonePose> bones_;   // local values after the animation
    std::vector<SkeletonBonePose> applied_; // local values the world transform was made from
    std::vector<char> appliedValid_;        // false once a constraint moved the world transform itself
    std::vector<Affine> world_;
    std::vector<UpdateStep> order_;
    std::vector<float> ikMix_, ikBend_; // per IK constraint, in this pose
    std::vector<std::array<float, 4>>
        transformMix_; // per transform constraint: rotate, translate, scale, shear
    std::vector<int> attachments_;
    std::vector<Color4F> colors_;
    int skin_ = 0; // index into the data's skins; 0 is the default skin
    std::vector<std::vector<float>>
        deform_; // per slot: the shown mesh's vertex offsets in this pose, or none
};

} // namespace engine
