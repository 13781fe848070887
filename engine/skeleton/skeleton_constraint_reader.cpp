// The constraints of a JSON skeleton: IK and transform constraints, the skins that need them, and their
// timelines.
#include "engine/skeleton/skeleton_json_reader.h"

#include <cmath>

namespace engine {

using namespace skeleton_reading;

// Turns the JSON descriptions of constraints into records in out_ that refer to bones and
// constraints by index. readConstraints passes each list entry to readIkConstraint or
// readTransformConstraint; both begin with constraintHead and boneList, which look names up among
// the bones in out_, so the bones must be loaded first. readSkinConstraints and
// readConstraintTimelines look constraints up by name and so must run after readConstraints. A
// false result ends the read at the first error, and whatever was stored before it stays in place.
bool SkeletonJsonReader::boolean(const Json& object, const char* key, bool fallback, bool& out,
                                 const std::string& where) {
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd()) {
        out = fallback;
        return true;
    }
    // A key that is present with a null value also fails here; the fallback is only for a missing
    // key.
    if (!it->value.IsBool()) return fail(where + ": \"" + key + "\" is neither true nor false");
    out = it->value.GetBool();
    return true;
}

// Appends to out without clearing it, so callers pass an empty list. The JSON order is kept,
// because readIkConstraint takes the first of two bones as the parent.
bool SkeletonJsonReader::boneList(const Json& map, const std::string& where, std::vector<int>& out) {
    const auto it = map.FindMember("bones");
    if (it == map.MemberEnd() || !it->value.IsArray() || it->value.Empty())
        return fail(where + " has no list of bones");
    for (const Json& name : it->value.GetArray()) {
        // An entry that is not a string becomes -1 and fails with the same message as an unknown
        // name.
        const int bone =
            name.IsString() ? out_.findBone(std::string_view(name.GetString(), name.GetStringLength())) : -1;
        if (bone < 0) return fail(where + " names a bone the skeleton lacks");
        out.push_back(bone);
    }
    return true;
}

bool SkeletonJsonReader::constraintHead(const Json& map, const std::string& kind, std::string& name,
                                        int& order, int& target, bool& skinRequired) {
    // The name is not known yet, so early errors give the position instead: with two IK
    // constraints already stored, the next is "ik constraint 2". A kind other than "ik" is counted
    // as transform.
    const std::string where =
        kind + " constraint " +
        std::to_string(kind == "ik" ? out_.ikConstraints.size() : out_.transformConstraints.size());
    if (!map.IsObject()) return fail(where + " is not an object");
    std::optional<std::string> text, targetName;
    float orderValue = 0;
    if (!optionalString(map, "name", text, where) || !optionalString(map, "target", targetName, where) ||
        !number(map, "order", 0, orderValue, where) || !boolean(map, "skin", false, skinRequired, where))
        return false;
    if (!text) return fail(where + " has no name");
    name = *text;
    // A missing target and an unknown one both end as -1, so every constraint that gets past this
    // has a valid bone index.
    target = targetName ? out_.findBone(*targetName) : -1;
    if (target < 0) return fail(kind + " constraint \"" + name + "\" has no known target bone");
    // The cast drops any fraction, so an order of 2.9 becomes 2.
    order = int(orderValue);
    return true;
}

// Fills a local record and stores it only once every check has passed, so a rejected constraint
// leaves no half-read entry in out_.
bool SkeletonJsonReader::readIkConstraint(const Json& map) {
    SkeletonIkConstraintData c;
    if (!constraintHead(map, "ik", c.name, c.order, c.target, c.skinRequired)) return false;
    const std::string where = "ik constraint \"" + c.name + "\"";
    // Skins and timelines refer to constraints by name, so a name must be unique within its kind.
    // The same name may still serve one IK and one transform constraint.
    if (out_.findIkConstraint(c.name) >= 0) return fail(where + " appears twice");
    if (!boneList(map, where, c.bones)) return false;
    if (c.bones.size() > 2) return fail(where + " constrains more than two bones");
    // For bones 4 and 7 in that order, bone 7 must have bone 4 as its direct parent; a grandchild,
    // or the pair reversed, is refused. The size test comes first because a one-bone list has no
    // second element.
    if (c.bones.size() == 2 && out_.bones[size_t(c.bones[1])].parent != c.bones[0])
        return fail(where + ": its second bone is not a child of its first");
    float softness = 0;
    bool compress = false, stretch = false;
    if (!number(map, "mix", 1, c.mix, where) || !boolean(map, "bendPositive", true, c.bendPositive, where) ||
        !number(map, "softness", 0, softness, where) || !boolean(map, "compress", false, compress, where) ||
        !boolean(map, "stretch", false, stretch, where))
        return false;
    // These options are still checked for type, but their values are not stored; the constraint is
    // kept and works without them.
    if (softness != 0 || compress || stretch) unsupported_.insert("ik softness, compress and stretch");
    out_.ikConstraints.push_back(std::move(c));
    return true;
}

bool SkeletonJsonReader::readTransformConstraint(const Json& map) {
    SkeletonTransformConstraintData c;
    if (!constraintHead(map, "transform", c.name, c.order, c.target, c.skinRequired)) return false;
    const std::string where = "transform constraint \"" + c.name + "\"";
    if (out_.findTransformConstraint(c.name) >= 0) return fail(where + " appears twice");
    if (!boneList(map, where, c.bones)) return false;
    bool local = false, relative = false;
    // Offsets default to 0 and mixes to 1, so an entry with only a name, target and bones follows
    // its target fully.
    if (!number(map, "rotation", 0, c.offsetRotation, where) || !number(map, "x", 0, c.offsetX, where) ||
        !number(map, "y", 0, c.offsetY, where) || !number(map, "scaleX", 0, c.offsetScaleX, where) ||
        !number(map, "scaleY", 0, c.offsetScaleY, where) ||
        !number(map, "shearY", 0, c.offsetShearY, where) ||
        !number(map, "rotateMix", 1, c.rotateMix, where) ||
        !number(map, "translateMix", 1, c.translateMix, where) ||
        !number(map, "scaleMix", 1, c.scaleMix, where) || !number(map, "shearMix", 1, c.shearMix, where) ||
        !boolean(map, "local", false, local, where) || !boolean(map, "relative", false, relative, where))
        return false;
    // The constraint is still stored, marked as not applied, so that skins and timelines naming it
    // can resolve it.
    if (local || relative) {
        unsupported_.insert("local and relative transform constraints");
        c.applied = false;
    }
    // Only the positions are lengths and take the import scale: at a scale of 0.5, an x of 40
    // becomes 20. Angles and scale offsets stay as read.
    c.offsetX *= scale_;
    c.offsetY *= scale_;
    out_.transformConstraints.push_back(std::move(c));
    return true;
}

bool SkeletonJsonReader::readConstraints(const Json& root) {
    struct Kind {
        const char* key;
        bool (SkeletonJsonReader::*read)(const Json&);
    };
    // Pairs each JSON key with its reader, so both kinds share the same checks; a missing key
    // means no constraints of that kind.
    for (const Kind& kind : {Kind{"ik", &SkeletonJsonReader::readIkConstraint},
                             Kind{"transform", &SkeletonJsonReader::readTransformConstraint}}) {
        const auto it = root.FindMember(kind.key);
        if (it == root.MemberEnd()) continue;
        if (!it->value.IsArray()) return fail(std::string("\"") + kind.key + "\" is not a list");
        // The limit holds for each kind separately and is tested before any entry is read.
        if (it->value.Size() > kMaxSkeletonConstraints)
            return fail(std::string("too many ") + kind.key + " constraints");
        for (const Json& map : it->value.GetArray())
            if (!(this->*kind.read)(map)) return false;
    }
    return true;
}

bool SkeletonJsonReader::readSkinConstraints(const Json& skinMap, SkeletonSkin& skin) {
    struct Kind {
        const char* key;
        int (SkeletonData::*find)(std::string_view) const;
        std::vector<int> SkeletonSkin::*list;
    };
    // Each row ties a key to the lookup and the skin's list for that kind, so IK indices cannot
    // end up among the transform ones.
    for (const Kind& kind :
         {Kind{"ik", &SkeletonData::findIkConstraint, &SkeletonSkin::ikConstraints},
          Kind{"transform", &SkeletonData::findTransformConstraint, &SkeletonSkin::transformConstraints}}) {
        const auto it = skinMap.FindMember(kind.key);
        if (it == skinMap.MemberEnd()) continue;
        if (!it->value.IsArray())
            return fail("skin \"" + skin.name + "\": \"" + kind.key + "\" is not a list");
        for (const Json& name : it->value.GetArray()) {
            const int found =
                name.IsString()
                    ? (out_.*kind.find)(std::string_view(name.GetString(), name.GetStringLength()))
                    : -1;
            // An unknown name fails the read instead of being skipped.
            if (found < 0)
                return fail("skin \"" + skin.name + "\" names an unknown " + kind.key + " constraint");
            (skin.*kind.list).push_back(found);
        }
    }
    return true;
}

bool SkeletonJsonReader::readConstraintTimelines(const std::string& animation, const Json& map,
                                                 SkeletonAnimationData& out) {
    struct Kind {
        const char* key;
        SkeletonTimelineKind timeline;
        int (SkeletonData::*find)(std::string_view) const;
    };
    for (const Kind& kind :
         {Kind{"ik", SkeletonTimelineKind::Ik, &SkeletonData::findIkConstraint},
          Kind{"transform", SkeletonTimelineKind::Transform, &SkeletonData::findTransformConstraint}}) {
        const auto it = map.FindMember(kind.key);
        if (it == map.MemberEnd()) continue;
        const std::string where = "animation \"" + animation + "\", " + kind.key;
        if (!it->value.IsObject()) return fail(where + " is not an object");
        // Here the constraints are the member names of an object, not entries of a list as in the
        // definitions and skins.
        for (const auto& entry : it->value.GetObject()) {
            const std::string name(entry.name.GetString(), entry.name.GetStringLength());
            const int target = (out_.*kind.find)(name);
            if (target < 0) return fail(where + " names an unknown constraint \"" + name + "\"");
            SkeletonTimeline timeline;
            timeline.kind = kind.timeline;
            timeline.target = target;
            // Kind and target are set beforehand because the timeline is moved away here;
            // addTimeline gets the entry's JSON value and the animation to fill.
            if (!addTimeline(std::move(timeline), entry.value, where + " \"" + name + "\"", out))
                return false;
        }
    }
    return true;
}

} // namespace engine
