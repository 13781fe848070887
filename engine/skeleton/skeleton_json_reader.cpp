#include "engine/skeleton/skeleton_json_reader.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/log.h"

namespace engine {

using namespace skeleton_reading;

namespace {

std::optional<Color4F> parseColor(std::string_view hex) {
    if (hex.size() != 8 && hex.size() != 6) return std::nullopt;
    float channel[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size(); i += 2) {
        int byte = 0;
        for (size_t k = i; k < i + 2; ++k) {
            const char ch = hex[k];
            int digit;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                digit = ch - 'A' + 10;
            else
                return std::nullopt;
            byte = byte * 16 + digit;
        }
        channel[i / 2] = float(byte) / 255.0f;
    }
    return Color4F{channel[0], channel[1], channel[2], channel[3]};
}

} // namespace

int SkeletonJsonReader::nameId(SkeletonSlotData& slot, const std::string& name) {
    const int found = slot.findAttachmentName(name);
    if (found >= 0) return found;
    slot.attachmentNames.push_back(name);
    return int(slot.attachmentNames.size()) - 1;
}

int SkeletonJsonReader::skinAttachment(int skin, int slot, int nameId) const {
    for (const SkinEntry& e : skinEntries_[size_t(skin)])
        if (e.slot == slot && e.nameId == nameId) return e.index;
    return -1;
}

void SkeletonJsonReader::buildSkinTables() {
    for (size_t k = 0; k < out_.skins.size(); ++k) {
        SkeletonSkin& skin = out_.skins[k];
        skin.slots.assign(out_.slots.size(), {});
        for (size_t i = 0; i < out_.slots.size(); ++i)
            skin.slots[i].assign(out_.slots[i].attachmentNames.size(), -1);
        for (const SkinEntry& e : skinEntries_[k]) skin.slots[size_t(e.slot)][size_t(e.nameId)] = e.index;
    }
}

bool SkeletonJsonReader::number(const Json& object, const char* key, float fallback, float& out,
                                const std::string& where) {
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd()) {
        out = fallback;
        return true;
    }
    if (!it->value.IsNumber()) return fail(where + ": \"" + key + "\" is not a number");
    const double v = it->value.GetDouble();
    if (!std::isfinite(v) || std::fabs(v) > kMaxMagnitude)
        return fail(where + ": \"" + key + "\" is out of range");
    out = float(v);
    return true;
}

bool SkeletonJsonReader::optionalString(const Json& object, const char* key, std::optional<std::string>& out,
                                        const std::string& where) {
    out.reset();
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || it->value.IsNull()) return true;
    if (!it->value.IsString()) return fail(where + ": \"" + key + "\" is not a string");
    out.emplace(it->value.GetString(), it->value.GetStringLength());
    return true;
}

bool SkeletonJsonReader::color(const Json& object, const char* key, Color4F& out, const std::string& where) {
    std::optional<std::string> text;
    if (!optionalString(object, key, text, where)) return false;
    if (!text) return true;
    const std::optional<Color4F> c = parseColor(*text);
    if (!c) return fail(where + ": colour \"" + *text + "\" is not RRGGBBAA");
    out = *c;
    return true;
}

bool SkeletonJsonReader::read(const Json& root) {
    if (!root.IsObject()) return fail("the top level is not an object");
    for (const AtlasPage& page : atlas_.pages) {
        out_.pages.push_back(page.name);
        out_.premultipliedPages.push_back(page.premultipliedAlpha);
    }
    if (!readSkeletonInfo(root)) return false;
    const auto paths = root.FindMember("path");
    if (paths != root.MemberEnd() && !(paths->value.IsArray() && paths->value.Empty()))
        unsupported_.insert("path constraints");
    const auto bones = root.FindMember("bones");
    if (bones == root.MemberEnd()) return fail("no bones");
    if (!readBones(bones->value) || !readConstraints(root)) return false;
    const auto slots = root.FindMember("slots");
    if (slots != root.MemberEnd() && !readSlots(slots->value)) return false;
    out_.skins.emplace_back().name = "default";
    skinEntries_.emplace_back();
    const auto skins = root.FindMember("skins");
    if (skins != root.MemberEnd() && !readSkins(skins->value)) return false;
    if (!resolveMeshes()) return false;
    for (size_t i = 0; i < out_.slots.size(); ++i) {
        // A setup attachment no skin has (or one of a type we skip) just leaves the slot empty.
        if (setupAttachmentNames_[i])
            out_.slots[i].setupAttachment = nameId(out_.slots[i], *setupAttachmentNames_[i]);
    }
    const auto animations = root.FindMember("animations");
    if (animations != root.MemberEnd()) {
        if (!animations->value.IsObject()) return fail("\"animations\" is not an object");
        if (animations->value.MemberCount() > kMaxSkeletonAnimations) return fail("too many animations");
        for (const auto& a : animations->value.GetObject()) {
            const std::string name(a.name.GetString(), a.name.GetStringLength());
            if (out_.findAnimation(name) >= 0) return fail("animation \"" + name + "\" appears twice");
            if (!readAnimation(name, a.value)) return false;
        }
    }
    buildSkinTables();
    return true;
}

bool SkeletonJsonReader::readSkeletonInfo(const Json& root) {
    const auto info = root.FindMember("skeleton");
    if (info == root.MemberEnd()) return true;
    if (!info->value.IsObject()) return fail("\"skeleton\" is not an object");
    std::optional<std::string> version;
    if (!optionalString(info->value, "spine", version, "skeleton")) return false;
    if (version) {
        out_.version = *version;
        // Other versions lay out curves, timelines and attachments differently: reading them as 3.x
        // would give a wrong pose without a word.
        if (version->size() < 2 || (*version)[0] != '3' || (*version)[1] != '.')
            return fail("editor version \"" + *version + "\" is not supported (only 3.x exports are)");
    }
    if (!number(info->value, "width", 0, out_.width, "skeleton") ||
        !number(info->value, "height", 0, out_.height, "skeleton"))
        return false;
    out_.width *= scale_;
    out_.height *= scale_;
    return true;
}

bool SkeletonJsonReader::readBones(const Json& bones) {
    if (!bones.IsArray() || bones.Empty()) return fail("\"bones\" is not a list of bones");
    if (bones.Size() > kMaxSkeletonBones) return fail("too many bones");
    for (const Json& map : bones.GetArray()) {
        const std::string where = "bone " + std::to_string(out_.bones.size());
        if (!map.IsObject()) return fail(where + " is not an object");
        std::optional<std::string> name, parent;
        if (!optionalString(map, "name", name, where) || !optionalString(map, "parent", parent, where))
            return false;
        if (!name) return fail(where + " has no name");
        if (out_.findBone(*name) >= 0) return fail("bone \"" + *name + "\" appears twice");
        SkeletonBoneData bone;
        bone.name = *name;
        if (parent) {
            bone.parent = out_.findBone(*parent);
            if (bone.parent < 0)
                return fail("bone \"" + *name + "\" has an unknown parent \"" + *parent + "\"");
        }
        const std::string& w = bone.name;
        if (!number(map, "length", 0, bone.length, w) || !number(map, "x", 0, bone.x, w) ||
            !number(map, "y", 0, bone.y, w) || !number(map, "rotation", 0, bone.rotation, w) ||
            !number(map, "scaleX", 1, bone.scaleX, w) || !number(map, "scaleY", 1, bone.scaleY, w) ||
            !number(map, "shearX", 0, bone.shearX, w) || !number(map, "shearY", 0, bone.shearY, w))
            return false;
        if (bone.length < 0) return fail("bone \"" + *name + "\" has a negative length");
        std::optional<std::string> transform;
        if (!optionalString(map, "transform", transform, w)) return false;
        if (transform && *transform != "normal")
            unsupported_.insert("bone transform modes other than normal");
        bone.length *= scale_;
        bone.x *= scale_;
        bone.y *= scale_;
        out_.bones.push_back(std::move(bone));
    }
    return true;
}

bool SkeletonJsonReader::readSlots(const Json& slots) {
    if (!slots.IsArray()) return fail("\"slots\" is not a list");
    if (slots.Size() > kMaxSkeletonSlots) return fail("too many slots");
    for (const Json& map : slots.GetArray()) {
        const std::string where = "slot " + std::to_string(out_.slots.size());
        if (!map.IsObject()) return fail(where + " is not an object");
        std::optional<std::string> name, bone, attachment;
        if (!optionalString(map, "name", name, where) || !optionalString(map, "bone", bone, where) ||
            !optionalString(map, "attachment", attachment, where))
            return false;
        if (!name) return fail(where + " has no name");
        if (out_.findSlot(*name) >= 0) return fail("slot \"" + *name + "\" appears twice");
        SkeletonSlotData slot;
        slot.name = *name;
        slot.bone = bone ? out_.findBone(*bone) : -1;
        if (slot.bone < 0) return fail("slot \"" + *name + "\" names no known bone");
        if (!color(map, "color", slot.color, slot.name)) return false;
        std::optional<std::string> dark, blend;
        if (!optionalString(map, "dark", dark, slot.name) || !optionalString(map, "blend", blend, slot.name))
            return false;
        if (dark) unsupported_.insert("two-colour tinting");
        if (blend) {
            static constexpr std::pair<std::string_view, SkeletonBlend> kBlends[] = {
                {"normal", SkeletonBlend::Normal},
                {"additive", SkeletonBlend::Additive},
                {"multiply", SkeletonBlend::Multiply},
                {"screen", SkeletonBlend::Screen}};
            const auto* found = std::find_if(std::begin(kBlends), std::end(kBlends),
                                             [&](const auto& b) { return b.first == *blend; });
            if (found == std::end(kBlends))
                unsupported_.insert("blend mode \"" + *blend + "\"");
            else
                slot.blend = found->second;
        }
        out_.slots.push_back(std::move(slot));
        setupAttachmentNames_.push_back(std::move(attachment));
    }
    return true;
}

bool SkeletonJsonReader::readSkins(const Json& skins) {
    if (skins.IsObject()) { // 3.7: skin name -> slot name -> attachments
        if (skins.MemberCount() > kMaxSkeletonSkins) return fail("too many skins");
        for (const auto& skin : skins.GetObject())
            if (!readSkin(std::string(skin.name.GetString(), skin.name.GetStringLength()), &skin.value))
                return false;
        return true;
    }
    if (!skins.IsArray()) return fail("\"skins\" is neither an object nor a list");
    if (skins.Size() > kMaxSkeletonSkins) return fail("too many skins");
    for (const Json& skin : skins.GetArray()) { // 3.8: [{name, attachments}]
        if (!skin.IsObject()) return fail("a skin is not an object");
        std::optional<std::string> name;
        if (!optionalString(skin, "name", name, "skin")) return false;
        if (!name) return fail("a skin has no name");
        for (const auto& [part, what] :
             {std::pair{"bones", "skin bones"}, std::pair{"path", "path constraints"}}) {
            const auto it = skin.FindMember(part);
            if (it != skin.MemberEnd() && !(it->value.IsArray() && it->value.Empty()))
                unsupported_.insert(what);
        }
        const auto attachments = skin.FindMember("attachments");
        if (!readSkin(*name, attachments == skin.MemberEnd() ? nullptr : &attachments->value)) return false;
        const int index = out_.findSkin(*name);
        if (!readSkinConstraints(skin, out_.skins[size_t(index)])) return false;
    }
    return true;
}

bool SkeletonJsonReader::readSkin(const std::string& name, const Json* attachments) {
    int index = 0;
    if (name != "default") {
        if (out_.findSkin(name) >= 0) return fail("skin \"" + name + "\" appears twice");
        out_.skins.emplace_back().name = name;
        skinEntries_.emplace_back();
        index = int(out_.skins.size()) - 1;
    } else if (defaultSeen_) {
        return fail("skin \"default\" appears twice");
    }
    defaultSeen_ = defaultSeen_ || name == "default";
    return !attachments || readSkinAttachments(index, *attachments);
}

bool SkeletonJsonReader::readSkinAttachments(int skin, const Json& attachments) {
    const std::string skinName = "skin \"" + out_.skins[size_t(skin)].name + "\"";
    if (!attachments.IsObject()) return fail(skinName + ": its attachments are not an object");
    for (const auto& slotEntry : attachments.GetObject()) {
        const std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
        const int slotIndex = out_.findSlot(slotName);
        if (slotIndex < 0) return fail(skinName + " names an unknown slot \"" + slotName + "\"");
        if (!slotEntry.value.IsObject())
            return fail("skin entry of slot \"" + slotName + "\" is not an object");
        for (const auto& entry : slotEntry.value.GetObject()) {
            SkeletonSlotData& slot = out_.slots[size_t(slotIndex)];
            const std::string key(entry.name.GetString(), entry.name.GetStringLength());
            const std::string where = "attachment \"" + key + "\" of slot \"" + slotName + "\"";
            if (!entry.value.IsObject()) return fail(where + " is not an object");
            std::optional<std::string> type;
            if (!optionalString(entry.value, "type", type, where)) return false;
            const std::string kind = type ? *type : "region";
            if (kind == "boundingbox" || kind == "point") continue; // never drawn
            if (kind != "region" && kind != "mesh" && kind != "linkedmesh") {
                unsupported_.insert(kind + " attachments");
                continue;
            }
            const int id = nameId(slot, key);
            if (skinAttachment(skin, slotIndex, id) >= 0) return fail(where + " appears twice");
            if (++attachmentCount_ > kMaxSkeletonAttachments) return fail("too many attachments");
            const bool ok = kind == "region"
                                ? readRegionAttachment(key, entry.value, slot)
                                : readMeshAttachment(key, entry.value, slotIndex, kind == "linkedmesh");
            if (!ok) return false;
            skinEntries_[size_t(skin)].push_back(
                {slotIndex, id, int(out_.slots[size_t(slotIndex)].attachments.size()) - 1});
        }
    }
    return true;
}

const AtlasRegion* SkeletonJsonReader::regionFor(const std::string& key, const Json& map,
                                                 const std::string& where) {
    std::optional<std::string> name, path;
    if (!optionalString(map, "name", name, where) || !optionalString(map, "path", path, where))
        return nullptr;
    const std::string& regionName = path ? *path : name ? *name : key;
    const AtlasRegion* region = atlas_.findRegion(regionName);
    if (!region) fail(where + ": the atlas has no region \"" + regionName + "\"");
    return region;
}

bool SkeletonJsonReader::readRegionAttachment(const std::string& key, const Json& map,
                                              SkeletonSlotData& slot) {
    const std::string where = "attachment \"" + key + "\" of slot \"" + slot.name + "\"";
    const AtlasRegion* region = regionFor(key, map, where);
    if (!region) return false;

    float x, y, rotation, scaleX, scaleY, width, height;
    SkeletonAttachment a;
    if (!number(map, "x", 0, x, where) || !number(map, "y", 0, y, where) ||
        !number(map, "rotation", 0, rotation, where) || !number(map, "scaleX", 1, scaleX, where) ||
        !number(map, "scaleY", 1, scaleY, where) || !number(map, "width", kDefaultRegionSize, width, where) ||
        !number(map, "height", kDefaultRegionSize, height, where) || !color(map, "color", a.color, where))
        return false;
    if (width < 0 || height < 0) return fail(where + " has a negative size");
    x *= scale_;
    y *= scale_;
    width *= scale_;
    height *= scale_;

    // The attachment's box is the whole original picture centred on its origin; the packed part sits in
    // it where the stripped whitespace says, at the picture's scale.
    const float toUnitsX = region->originalWidth > 0 ? width / float(region->originalWidth) : 0;
    const float toUnitsY = region->originalHeight > 0 ? height / float(region->originalHeight) : 0;
    const float left = (-width / 2 + float(region->offsetX) * toUnitsX) * scaleX;
    const float bottom = (-height / 2 + float(region->offsetY) * toUnitsY) * scaleY;
    const float right = left + float(region->width) * toUnitsX * scaleX;
    const float top = bottom + float(region->height) * toUnitsY * scaleY;
    const double rad = double(rotation) * M_PI / 180.0;
    const float cs = float(std::cos(rad)), sn = float(std::sin(rad));
    const Vec2 local[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    for (int i = 0; i < 4; ++i)
        a.corners[i] = {local[i].x * cs - local[i].y * sn + x, local[i].x * sn + local[i].y * cs + y};
    for (int i = 0; i < 4; ++i) a.uv[i] = region->uv[i];
    a.page = region->page;
    a.name = key;
    slot.attachments.push_back(std::move(a));
    return true;
}

} // namespace engine
