#include "engine/skeleton/skeleton_data.h"

#include "engine/file_utils.h"
#include "engine/log.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace engine {

namespace {

constexpr const char* kModule = "skeleton";
using Json = rapidjson::Value;

// Larger magnitudes are no real pose and would turn into infinities once scaled and composed.
constexpr double kMaxMagnitude = 1e9;
constexpr float kMaxLoadScale = 1e4f;
constexpr float kDefaultRegionSize = 32;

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

// Reads one JSON skeleton against one atlas. The first failure is kept in `error`; every step returns
// false once it has failed, so callers just stop.
class Loader {
  public:
    Loader(const TextureAtlas& atlas, float scale, SkeletonData& out)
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

    bool readSkeletonInfo(const Json& root);
    bool readBones(const Json& bones);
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

int Loader::nameId(SkeletonSlotData& slot, const std::string& name) {
    const int found = slot.findAttachmentName(name);
    if (found >= 0) return found;
    slot.attachmentNames.push_back(name);
    return int(slot.attachmentNames.size()) - 1;
}

void Loader::buildSkinTables() {
    for (size_t k = 0; k < out_.skins.size(); ++k) {
        SkeletonSkin& skin = out_.skins[k];
        skin.slots.assign(out_.slots.size(), {});
        for (size_t i = 0; i < out_.slots.size(); ++i)
            skin.slots[i].assign(out_.slots[i].attachmentNames.size(), -1);
        for (const SkinEntry& e : skinEntries_[k]) skin.slots[size_t(e.slot)][size_t(e.nameId)] = e.index;
    }
}

bool Loader::number(const Json& object, const char* key, float fallback, float& out,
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

bool Loader::optionalString(const Json& object, const char* key, std::optional<std::string>& out,
                            const std::string& where) {
    out.reset();
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || it->value.IsNull()) return true;
    if (!it->value.IsString()) return fail(where + ": \"" + key + "\" is not a string");
    out.emplace(it->value.GetString(), it->value.GetStringLength());
    return true;
}

bool Loader::color(const Json& object, const char* key, Color4F& out, const std::string& where) {
    std::optional<std::string> text;
    if (!optionalString(object, key, text, where)) return false;
    if (!text) return true;
    const std::optional<Color4F> c = parseColor(*text);
    if (!c) return fail(where + ": colour \"" + *text + "\" is not RRGGBBAA");
    out = *c;
    return true;
}

bool Loader::read(const Json& root) {
    if (!root.IsObject()) return fail("the top level is not an object");
    for (const AtlasPage& page : atlas_.pages) {
        out_.pages.push_back(page.name);
        out_.premultipliedPages.push_back(page.premultipliedAlpha);
    }
    if (!readSkeletonInfo(root)) return false;
    for (const auto& [key, what] :
         {std::pair{"ik", "ik constraints"}, std::pair{"transform", "transform constraints"},
          std::pair{"path", "path constraints"}}) {
        const auto it = root.FindMember(key);
        if (it != root.MemberEnd() && !(it->value.IsArray() && it->value.Empty())) unsupported_.insert(what);
    }
    const auto bones = root.FindMember("bones");
    if (bones == root.MemberEnd()) return fail("no bones");
    if (!readBones(bones->value)) return false;
    const auto slots = root.FindMember("slots");
    if (slots != root.MemberEnd() && !readSlots(slots->value)) return false;
    out_.skins.push_back({"default", {}});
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

bool Loader::readSkeletonInfo(const Json& root) {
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

bool Loader::readBones(const Json& bones) {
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

bool Loader::readSlots(const Json& slots) {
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
        if (blend && *blend != "normal") unsupported_.insert("blend modes other than normal");
        out_.slots.push_back(std::move(slot));
        setupAttachmentNames_.push_back(std::move(attachment));
    }
    return true;
}

bool Loader::readSkins(const Json& skins) {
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
        for (const char* part : {"bones", "ik", "transform", "path"}) {
            const auto it = skin.FindMember(part);
            if (it != skin.MemberEnd() && !(it->value.IsArray() && it->value.Empty()))
                unsupported_.insert("skin bones and constraints");
        }
        const auto attachments = skin.FindMember("attachments");
        if (!readSkin(*name, attachments == skin.MemberEnd() ? nullptr : &attachments->value)) return false;
    }
    return true;
}

bool Loader::readSkin(const std::string& name, const Json* attachments) {
    int index = 0;
    if (name != "default") {
        if (out_.findSkin(name) >= 0) return fail("skin \"" + name + "\" appears twice");
        out_.skins.push_back({name, {}});
        skinEntries_.emplace_back();
        index = int(out_.skins.size()) - 1;
    } else if (defaultSeen_) {
        return fail("skin \"default\" appears twice");
    }
    defaultSeen_ = defaultSeen_ || name == "default";
    return !attachments || readSkinAttachments(index, *attachments);
}

bool Loader::readSkinAttachments(int skin, const Json& attachments) {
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
            for (const SkinEntry& e : skinEntries_[size_t(skin)])
                if (e.slot == slotIndex && e.nameId == id) return fail(where + " appears twice");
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

const AtlasRegion* Loader::regionFor(const std::string& key, const Json& map, const std::string& where) {
    std::optional<std::string> name, path;
    if (!optionalString(map, "name", name, where) || !optionalString(map, "path", path, where))
        return nullptr;
    const std::string& regionName = path ? *path : name ? *name : key;
    const AtlasRegion* region = atlas_.findRegion(regionName);
    if (!region) fail(where + ": the atlas has no region \"" + regionName + "\"");
    return region;
}

bool Loader::floats(const Json& object, const char* key, std::vector<float>& out, const std::string& where) {
    out.clear();
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsArray())
        return fail(where + ": \"" + key + "\" is not a list");
    if ((meshFloats_ += it->value.Size()) > kMaxSkeletonMeshFloats) return fail("too many mesh vertices");
    out.reserve(it->value.Size());
    for (const Json& v : it->value.GetArray()) {
        if (!v.IsNumber() || !std::isfinite(v.GetDouble()) || std::fabs(v.GetDouble()) > kMaxMagnitude)
            return fail(where + ": \"" + key + "\" holds something that is not a number");
        out.push_back(float(v.GetDouble()));
    }
    return true;
}

bool Loader::readMeshAttachment(const std::string& key, const Json& map, int slotIndex, bool linked) {
    SkeletonSlotData& slot = out_.slots[size_t(slotIndex)];
    const std::string where = "mesh \"" + key + "\" of slot \"" + slot.name + "\"";
    const AtlasRegion* region = regionFor(key, map, where);
    if (!region) return false;
    SkeletonAttachment a;
    a.name = key;
    a.kind = SkeletonAttachmentKind::Mesh;
    a.page = region->page;
    if (!color(map, "color", a.color, where)) return false;
    PendingMesh pending;
    pending.slot = slotIndex;
    pending.index = int(slot.attachments.size());
    pending.region = region;
    pending.linked = linked;
    if (linked) {
        std::optional<std::string> parent, skin;
        if (!optionalString(map, "parent", parent, where) || !optionalString(map, "skin", skin, where))
            return false;
        if (!parent) return fail(where + " names no parent mesh");
        pending.parent = *parent;
        pending.parentSkin = skin ? *skin : "default";
        const auto deform = map.FindMember("deform");
        if (deform != map.MemberEnd()) {
            if (!deform->value.IsBool()) return fail(where + ": \"deform\" is not true or false");
            pending.deform = deform->value.GetBool();
        }
        slot.attachments.push_back(std::move(a));
        meshes_.push_back(std::move(pending));
        return true;
    }

    std::vector<float> uvs, vertices, triangles;
    if (!floats(map, "uvs", uvs, where) || !floats(map, "vertices", vertices, where) ||
        !floats(map, "triangles", triangles, where))
        return false;
    if (uvs.size() % 2 != 0 || uvs.empty()) return fail(where + ": \"uvs\" is not a list of pairs");
    const size_t n = uvs.size() / 2;
    if (n > kMaxMeshVertices) return fail(where + " has too many vertices");
    a.vertexCount = int(n);
    for (size_t i = 0; i < n; ++i) pending.uvs.push_back({uvs[2 * i], uvs[2 * i + 1]});
    if (triangles.size() % 3 != 0) return fail(where + ": \"triangles\" is not a list of triples");
    for (float t : triangles) {
        if (t < 0 || t >= float(n) || t != std::floor(t))
            return fail(where + ": a triangle names a vertex it does not have");
        a.triangles.push_back(uint16_t(t));
    }
    if (vertices.size() == uvs.size()) { // unweighted: (x, y) per vertex
        for (float& v : vertices) v *= scale_;
        a.vertices = std::move(vertices);
    } else { // weighted: per vertex its bone count, then (bone, x, y, weight) per bone
        size_t i = 0;
        for (size_t v = 0; v < n; ++v) {
            if (i >= vertices.size()) return fail(where + ": its weighted vertices end early");
            const float count = vertices[i++];
            if (count < 1 || count > float(out_.bones.size()) || count != std::floor(count))
                return fail(where + ": a vertex has a bad bone count");
            a.influences.push_back(int(count));
            for (int k = 0; k < int(count); ++k) {
                if (vertices.size() - i < 4) return fail(where + ": its weighted vertices end early");
                const float bone = vertices[i];
                if (bone < 0 || bone >= float(out_.bones.size()) || bone != std::floor(bone))
                    return fail(where + ": a vertex names a bone the skeleton does not have");
                a.influences.push_back(int(bone));
                a.vertices.push_back(vertices[i + 1] * scale_);
                a.vertices.push_back(vertices[i + 2] * scale_);
                a.weights.push_back(vertices[i + 3]);
                i += 4;
            }
        }
        if (i != vertices.size()) return fail(where + ": its vertices do not match its uvs");
    }
    a.deformSource = pending.index;
    slot.attachments.push_back(std::move(a));
    meshes_.push_back(std::move(pending));
    return true;
}

bool Loader::resolveMeshes() {
    // A mesh's uvs are given over the whole picture; the packed part sits in it where the stripped
    // whitespace says, and lies on the page as the region's corners say.
    auto place = [](const AtlasRegion& r, Vec2 uv) {
        const float ow = float(std::max(r.originalWidth, 1)), oh = float(std::max(r.originalHeight, 1));
        const float packedTop = oh - float(r.offsetY) - float(r.height);
        const float fx = r.width > 0 ? (uv.x * ow - float(r.offsetX)) / float(r.width) : 0;
        const float fy = r.height > 0 ? (uv.y * oh - packedTop) / float(r.height) : 0;
        const Vec2 tl = r.uv[3], tr = r.uv[2], bl = r.uv[0];
        return Vec2{tl.x + fx * (tr.x - tl.x) + fy * (bl.x - tl.x),
                    tl.y + fx * (tr.y - tl.y) + fy * (bl.y - tl.y)};
    };
    for (const PendingMesh& m : meshes_) {
        if (m.linked) continue;
        SkeletonAttachment& a = out_.slots[size_t(m.slot)].attachments[size_t(m.index)];
        for (const Vec2& uv : m.uvs) a.uvs.push_back(place(*m.region, uv));
    }
    for (const PendingMesh& m : meshes_) {
        if (!m.linked) continue;
        SkeletonSlotData& slot = out_.slots[size_t(m.slot)];
        const std::string where =
            "linked mesh \"" + slot.attachments[size_t(m.index)].name + "\" of slot \"" + slot.name + "\"";
        const int skin = out_.findSkin(m.parentSkin);
        if (skin < 0) return fail(where + " names an unknown skin \"" + m.parentSkin + "\"");
        const int id = slot.findAttachmentName(m.parent);
        int parent = -1;
        for (const SkinEntry& e : skinEntries_[size_t(skin)])
            if (e.slot == m.slot && e.nameId == id) parent = e.index;
        const PendingMesh* source = nullptr;
        for (const PendingMesh& p : meshes_)
            if (p.slot == m.slot && p.index == parent && !p.linked) source = &p;
        if (!source)
            return fail(where + ": its parent \"" + m.parent + "\" is no mesh of that skin and slot");
        SkeletonAttachment& a = slot.attachments[size_t(m.index)];
        const SkeletonAttachment& from = slot.attachments[size_t(parent)];
        a.vertexCount = from.vertexCount;
        a.triangles = from.triangles;
        a.vertices = from.vertices;
        a.influences = from.influences;
        a.weights = from.weights;
        a.deformSource = m.deform ? parent : m.index;
        for (const Vec2& uv : source->uvs) a.uvs.push_back(place(*m.region, uv));
    }
    return true;
}

bool Loader::readRegionAttachment(const std::string& key, const Json& map, SkeletonSlotData& slot) {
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

bool Loader::readCurve(const Json& key, SkeletonKey& out, const std::string& where) {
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

bool Loader::readKeys(const Json& keys, SkeletonTimeline& timeline, const std::string& where) {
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

bool Loader::readDeform(const std::string& animationName, const Json& skins,
                        SkeletonAnimationData& animation) {
    const std::string at = "animation \"" + animationName + "\", deform";
    if (!skins.IsObject()) return fail(at + " is not an object");
    for (const auto& skinEntry : skins.GetObject()) {
        const std::string skinName(skinEntry.name.GetString(), skinEntry.name.GetStringLength());
        const int skin = out_.findSkin(skinName);
        if (skin < 0) return fail(at + " names an unknown skin \"" + skinName + "\"");
        if (!skinEntry.value.IsObject()) return fail(at + " of skin \"" + skinName + "\" is not an object");
        for (const auto& slotEntry : skinEntry.value.GetObject()) {
            const std::string slotName(slotEntry.name.GetString(), slotEntry.name.GetStringLength());
            const int slot = out_.findSlot(slotName);
            if (slot < 0) return fail(at + " names an unknown slot \"" + slotName + "\"");
            if (!slotEntry.value.IsObject())
                return fail(at + " of slot \"" + slotName + "\" is not an object");
            for (const auto& meshEntry : slotEntry.value.GetObject()) {
                const std::string mesh(meshEntry.name.GetString(), meshEntry.name.GetStringLength());
                const std::string where = at + " of mesh \"" + mesh + "\" in slot \"" + slotName + "\"";
                const int id = out_.slots[size_t(slot)].findAttachmentName(mesh);
                int index = -1;
                for (const SkinEntry& e : skinEntries_[size_t(skin)])
                    if (e.slot == slot && e.nameId == id) index = e.index;
                if (index < 0) return fail(where + ": the skin has no such attachment");
                const SkeletonAttachment& a = out_.slots[size_t(slot)].attachments[size_t(index)];
                if (a.kind != SkeletonAttachmentKind::Mesh) return fail(where + ": not a mesh");
                SkeletonTimeline timeline;
                timeline.kind = SkeletonTimelineKind::Deform;
                timeline.target = slot;
                timeline.attachment = index;
                timeline.deformSize = a.deformSize();
                if (!readKeys(meshEntry.value, timeline, where)) return false;
                if (timeline.keys.empty()) continue;
                animation.duration = std::max(animation.duration, timeline.keys.back().time);
                animation.timelines.push_back(std::move(timeline));
            }
        }
    }
    return true;
}

bool Loader::readAnimation(const std::string& name, const Json& map) {
    if (!map.IsObject()) return fail("animation \"" + name + "\" is not an object");
    SkeletonAnimationData animation;
    animation.name = name;
    for (const auto& [key, what] :
         {std::pair{"ik", "ik constraints"}, std::pair{"transform", "transform constraints"},
          std::pair{"paths", "path constraints"}, std::pair{"path", "path constraints"},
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
    auto addTimeline = [&](SkeletonTimelineKind kind, int target, const Json& keys,
                           const std::string& where) {
        SkeletonTimeline timeline;
        timeline.kind = kind;
        timeline.target = target;
        if (!readKeys(keys, timeline, where)) return false;
        if (timeline.keys.empty()) return true;
        animation.duration = std::max(animation.duration, timeline.keys.back().time);
        animation.timelines.push_back(std::move(timeline));
        return true;
    };

    const auto bones = map.FindMember("bones");
    if (bones != map.MemberEnd()) {
        if (!bones->value.IsObject()) return fail("animation \"" + name + "\": \"bones\" is not an object");
        for (const auto& b : bones->value.GetObject()) {
            const std::string boneName(b.name.GetString(), b.name.GetStringLength());
            const int bone = out_.findBone(boneName);
            const std::string where = "animation \"" + name + "\", bone \"" + boneName + "\"";
            if (bone < 0) return fail(where + ": no such bone");
            if (!b.value.IsObject()) return fail(where + " is not an object");
            for (const auto& t : b.value.GetObject()) {
                const std::string_view type(t.name.GetString(), t.name.GetStringLength());
                SkeletonTimelineKind kind;
                if (type == "rotate")
                    kind = SkeletonTimelineKind::Rotate;
                else if (type == "translate")
                    kind = SkeletonTimelineKind::Translate;
                else if (type == "scale")
                    kind = SkeletonTimelineKind::Scale;
                else if (type == "shear")
                    kind = SkeletonTimelineKind::Shear;
                else
                    return fail(where + ": unknown timeline \"" + std::string(type) + "\"");
                if (!addTimeline(kind, bone, t.value, where + " " + std::string(type))) return false;
            }
        }
    }
    const auto slots = map.FindMember("slots");
    if (slots != map.MemberEnd()) {
        if (!slots->value.IsObject()) return fail("animation \"" + name + "\": \"slots\" is not an object");
        for (const auto& s : slots->value.GetObject()) {
            const std::string slotName(s.name.GetString(), s.name.GetStringLength());
            const int slot = out_.findSlot(slotName);
            const std::string where = "animation \"" + name + "\", slot \"" + slotName + "\"";
            if (slot < 0) return fail(where + ": no such slot");
            if (!s.value.IsObject()) return fail(where + " is not an object");
            for (const auto& t : s.value.GetObject()) {
                const std::string_view type(t.name.GetString(), t.name.GetStringLength());
                SkeletonTimelineKind kind;
                if (type == "attachment")
                    kind = SkeletonTimelineKind::Attachment;
                else if (type == "color")
                    kind = SkeletonTimelineKind::Color;
                else {
                    unsupported_.insert(std::string(type) + " timelines");
                    continue;
                }
                if (!addTimeline(kind, slot, t.value, where + " " + std::string(type))) return false;
            }
        }
    }
    out_.animations.push_back(std::move(animation));
    return true;
}

} // namespace

int SkeletonSlotData::findAttachmentName(std::string_view name) const {
    for (size_t i = 0; i < attachmentNames.size(); ++i)
        if (attachmentNames[i] == name) return int(i);
    return -1;
}

int SkeletonSkin::find(int slot, int nameId) const {
    if (slot < 0 || size_t(slot) >= slots.size() || nameId < 0) return -1;
    const std::vector<int>& names = slots[size_t(slot)];
    return size_t(nameId) < names.size() ? names[size_t(nameId)] : -1;
}

int SkeletonData::findSkin(std::string_view name) const {
    for (size_t i = 0; i < skins.size(); ++i)
        if (skins[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findBone(std::string_view name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return int(i);
    return -1;
}

int SkeletonData::findAnimation(std::string_view name) const {
    for (size_t i = 0; i < animations.size(); ++i)
        if (animations[i].name == name) return int(i);
    return -1;
}

SkeletonData loadSkeleton(std::string_view jsonText, std::string_view atlasText, float scale,
                          const std::string& nameForLog, const SkeletonPageSize& pageSize) {
    auto malformed = [&](const std::string& why) {
        logWarning(kModule, nameForLog + ": " + why + "; the skeleton stays empty");
        return SkeletonData{};
    };
    if (!std::isfinite(scale) || scale <= 0 || scale > kMaxLoadScale)
        return malformed("load scale " + std::to_string(scale) + " is not a positive size factor");
    if (jsonText.size() > kMaxSkeletonJsonBytes) return malformed("skeleton file too large");

    TextureAtlas atlas;
    std::string atlasError;
    if (!parseTextureAtlas(atlasText, atlas, atlasError)) return malformed("atlas: " + atlasError);
    for (size_t i = 0; i < atlas.pages.size(); ++i) {
        if (atlas.pages[i].placed()) continue;
        int width = 0, height = 0;
        if (!pageSize || !pageSize(atlas.pages[i], width, height))
            return malformed("atlas page " + atlas.pages[i].name +
                             " has no size line and its picture cannot be read");
        if (!placeAtlasPage(atlas, int(i), width, height, atlasError))
            return malformed("atlas: " + atlasError);
    }

    rapidjson::Document doc;
    // Iterative parsing: nesting depth costs heap, not stack, so a hostile file cannot overflow it.
    doc.Parse<rapidjson::kParseIterativeFlag>(jsonText.data(), jsonText.size());
    if (doc.HasParseError())
        return malformed(std::string("not JSON (") + rapidjson::GetParseError_En(doc.GetParseError()) +
                         " at byte " + std::to_string(doc.GetErrorOffset()) + ")");

    SkeletonData data;
    Loader loader(atlas, scale, data);
    if (!loader.read(doc)) return malformed(loader.error());
    data.isValid = true;
    if (data.version.empty())
        logWarning(kModule, nameForLog + ": the file names no editor version; read as a 3.x export");
    if (!loader.unsupported().empty()) {
        std::string parts;
        for (const std::string& part : loader.unsupported()) parts += (parts.empty() ? "" : ", ") + part;
        logWarning(kModule, nameForLog + ": drawn without what this engine does not support: " + parts);
    }
    return data;
}

SkeletonData loadSkeletonFiles(const std::string& jsonFile, const std::string& atlasFile, float scale) {
    const FileUtils& files = FileUtils::instance();
    const std::optional<std::string> json = files.readText(jsonFile);
    const std::optional<std::string> atlas = json ? files.readText(atlasFile) : std::nullopt;
    if (!json || !atlas) {
        logWarning(kModule,
                   (json ? atlasFile : jsonFile) + ": cannot read the file; the skeleton stays empty");
        return {};
    }
    return loadSkeleton(*json, *atlas, scale, jsonFile);
}

} // namespace engine
