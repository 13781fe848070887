// Animations of a JSON skeleton: their timelines, keys and curves.
#include "engine/skeleton/skeleton_json_reader.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/log.h"

namespace engine {

using namespace skeleton_reading;

bool SkeletonJsonReader::readCurve(const Json& key, SkeletonKey& out, const std::string& where) {
    const auto curve = key.FindMember("curve");
    if (curve == key.MemberEnd()) return true;
    const Json& c = curve->value;
    if (c.IsString()) {
        const std::string_view s(c.GetString(), c.GetStringLength());
        if (s == "stepped")
            out.curve = SkeletonCurve::Stepped;
        else if (s != "linear")
            return fail(where + ": unknown curve \"" + std::string(s) + "\"");
        return true;
    }
    float p[4];
    if (c.IsNumber()) { // 3.8: curve is cx1, then c2, c3, c4
        if (!number(key, "curve", 0, p[0], where) || !number(key, "c2", 0, p[1], where) ||
            !number(key, "c3", 1, p[2], where) || !number(key, "c4", 1, p[3], where))
            return false;
    } else if (c.IsArray() && c.Size() == 4) { // 3.7: [cx1, cy1, cx2, cy2]
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            if (!c[i].IsNumber() || !std::isfinite(c[i].GetDouble()) ||
                std::fabs(c[i].GetDouble()) > kMaxMagnitude)
                return fail(where + ": bad bezier curve");
            p[i] = float(c[i].GetDouble());
        }
    } else {
        return fail(where + ": bad curve");
    }
    out.curve = SkeletonCurve::Bezier;
    // Control x outside 0..1 would let the curve go back in time; clamping keeps it a function of time.
    out.cx1 = std::clamp(p[0], 0.0f, 1.0f);
    out.cy1 = p[1];
    out.cx2 = std::clamp(p[2], 0.0f, 1.0f);
    out.cy2 = p[3];
    return true;
}

bool SkeletonJsonReader::readKeys(const Json& keys, SkeletonTimeline& timeline, const std::string& where) {
    if (!keys.IsArray()) return fail(where + " is not a list of keys");
    if ((keyCount_ += keys.Size()) > kMaxSkeletonKeys) return fail("too many keys");
    const SkeletonTimelineKind kind = timeline.kind;
    for (const Json& map : keys.GetArray()) {
        if (!map.IsObject()) return fail(where + ": a key is not an object");
        SkeletonKey key;
        if (!number(map, "time", 0, key.time, where)) return false;
        bool ok = true;
        switch (kind) {
        case SkeletonTimelineKind::Rotate: {
            float value;
            ok = number(map, "value", 0, value, where) && number(map, "angle", value, key.value[0], where);
            break;
        }
        case SkeletonTimelineKind::Translate:
            ok = number(map, "x", 0, key.value[0], where) && number(map, "y", 0, key.value[1], where);
            key.value[0] *= scale_;
            key.value[1] *= scale_;
            break;
        case SkeletonTimelineKind::Scale:
            ok = number(map, "x", 1, key.value[0], where) && number(map, "y", 1, key.value[1], where);
            break;
        case SkeletonTimelineKind::Shear:
            ok = number(map, "x", 0, key.value[0], where) && number(map, "y", 0, key.value[1], where);
            break;
        case SkeletonTimelineKind::Attachment: {
            std::optional<std::string> name;
            ok = optionalString(map, "name", name, where);
            if (ok && name) key.attachment = nameId(out_.slots[size_t(timeline.target)], *name);
            break;
        }
        case SkeletonTimelineKind::Color: {
            Color4F c{1, 1, 1, 1};
            ok = color(map, "color", c, where);
            key.value[0] = c.r, key.value[1] = c.g, key.value[2] = c.b, key.value[3] = c.a;
            break;
        }
        case SkeletonTimelineKind::Ik: {
            bool bendPositive = true, compress = false, stretch = false;
            float softness = 0;
            ok = number(map, "mix", 1, key.value[0], where) &&
                 boolean(map, "bendPositive", true, bendPositive, where) &&
                 number(map, "softness", 0, softness, where) &&
                 boolean(map, "compress", false, compress, where) &&
                 boolean(map, "stretch", false, stretch, where);
            key.value[1] = bendPositive ? 1 : -1;
            if (softness != 0 || compress || stretch)
                unsupported_.insert("ik softness, compress and stretch");
            break;
        }
        case SkeletonTimelineKind::Transform:
            ok = number(map, "rotateMix", 1, key.value[0], where) &&
                 number(map, "translateMix", 1, key.value[1], where) &&
                 number(map, "scaleMix", 1, key.value[2], where) &&
                 number(map, "shearMix", 1, key.value[3], where);
            break;
        case SkeletonTimelineKind::Deform: {
            // The key's offsets, placed at "offset" in an otherwise zero list as long as the mesh's.
            float offset = 0;
            ok = number(map, "offset", 0, offset, where);
            if (!ok) break;
            key.value[0] = float(timeline.deform.size()); // where this key's offsets start
            if ((meshFloats_ += timeline.deformSize) > kMaxSkeletonMeshFloats) {
                ok = fail("too many mesh vertices");
                break;
            }
            timeline.deform.resize(timeline.deform.size() + timeline.deformSize, 0.0f);
            if (map.FindMember("vertices") == map.MemberEnd()) break;
            std::vector<float> values;
            ok = floats(map, "vertices", values, where);
            if (!ok) break;
            if (offset < 0 || offset != std::floor(offset) ||
                size_t(offset) + values.size() > timeline.deformSize) {
                ok = fail(where + ": a key's vertices do not fit its mesh");
                break;
            }
            std::transform(values.begin(), values.end(),
                           timeline.deform.end() - long(timeline.deformSize) + long(offset),
                           [this](float v) { return v * scale_; });
            break;
        }
        }
        if (!ok) return false;
        if (kind != SkeletonTimelineKind::Attachment && !readCurve(map, key, where)) return false;
        timeline.keys.push_back(key);
    }
    // Exports list keys in time order; sorting keeps a hand-edited file from confusing the key search.
    std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                     [](const SkeletonKey& a, const SkeletonKey& b) { return a.time < b.time; });
    return true;
}

bool SkeletonJsonReader::addTimeline(SkeletonTimeline timeline, const Json& keys, const std::string& where,
                                     SkeletonAnimationData& animation) {
    if (!readKeys(keys, timeline, where)) return false;
    if (timeline.keys.empty()) return true;
    animation.duration = std::max(animation.duration, timeline.keys.back().time);
    animation.timelines.push_back(std::move(timeline));
    return true;
}

bool SkeletonJsonReader::readAnimation(const std::string& name, const Json& map) {
    if (!map.IsObject()) return fail("animation \"" + name + "\" is not an object");
    SkeletonAnimationData animation;
    animation.name = name;
    for (const auto& [key, what] :
         {std::pair{"paths", "path constraints"}, std::pair{"path", "path constraints"},
          std::pair{"drawOrder", "draw order timelines"}, std::pair{"draworder", "draw order timelines"}}) {
        const auto it = map.FindMember(key);
        if (it != map.MemberEnd() && !(it->value.IsObject() && it->value.ObjectEmpty()) &&
            !(it->value.IsArray() && it->value.Empty()))
            unsupported_.insert(what);
    }
    for (const char* key : {"deform", "ffd"}) {
        const auto it = map.FindMember(key);
        if (it != map.MemberEnd() && !readDeform(name, it->value, animation)) return false;
    }
    if (!readConstraintTimelines(name, map, animation)) return false;

    // The timelines of bones and of slots: by target name, then by timeline name. A bone timeline this
    // reader does not know is an error; a slot's is left out and reported as unsupported.
    struct Section {
        const char* key;  // "bones" or "slots"
        const char* what; // "bone" or "slot"
        int (SkeletonData::*find)(std::string_view) const;
        std::initializer_list<std::pair<std::string_view, SkeletonTimelineKind>> kinds;
        bool unknownIsError;
    };
    const Section sections[] = {
        {"bones",
         "bone",
         &SkeletonData::findBone,
         {{"rotate", SkeletonTimelineKind::Rotate},
          {"translate", SkeletonTimelineKind::Translate},
          {"scale", SkeletonTimelineKind::Scale},
          {"shear", SkeletonTimelineKind::Shear}},
         true},
        {"slots",
         "slot",
         &SkeletonData::findSlot,
         {{"attachment", SkeletonTimelineKind::Attachment}, {"color", SkeletonTimelineKind::Color}},
         false},
    };
    for (const Section& section : sections) {
        const auto it = map.FindMember(section.key);
        if (it == map.MemberEnd()) continue;
        if (!it->value.IsObject())
            return fail("animation \"" + name + "\": \"" + section.key + "\" is not an object");
        for (const auto& entry : it->value.GetObject()) {
            const std::string targetName(entry.name.GetString(), entry.name.GetStringLength());
            const int target = (out_.*section.find)(targetName);
            const std::string where =
                "animation \"" + name + "\", " + section.what + " \"" + targetName + "\"";
            if (target < 0) return fail(where + ": no such " + section.what);
            if (!entry.value.IsObject()) return fail(where + " is not an object");
            for (const auto& t : entry.value.GetObject()) {
                const std::string type(t.name.GetString(), t.name.GetStringLength());
                const auto kind = std::find_if(section.kinds.begin(), section.kinds.end(),
                                               [&](const auto& k) { return k.first == type; });
                if (kind == section.kinds.end()) {
                    if (section.unknownIsError) return fail(where + ": unknown timeline \"" + type + "\"");
                    unsupported_.insert(type + " timelines");
                    continue;
                }
                SkeletonTimeline timeline;
                timeline.kind = kind->second;
                timeline.target = target;
                if (!addTimeline(std::move(timeline), t.value, where + " " + type, animation)) return false;
            }
        }
    }
    out_.animations.push_back(std::move(animation));
    return true;
}

} // namespace engine
