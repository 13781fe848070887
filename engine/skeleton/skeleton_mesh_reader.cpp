// Mesh attachments of a JSON skeleton: read from the skins, resolved once every skin is read (page
// coordinates, linked parents), and their deform keys.
#include "engine/skeleton/skeleton_json_reader.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace engine {

using namespace skeleton_reading;

// Fills `out` with a required list of finite numbers; unlike an optional key, an absent one is an
// error here. Integer lists such as "triangles" come through as floats too, so callers check
// wholeness themselves. `object` must be a JSON object, as FindMember demands one.
bool SkeletonJsonReader::floats(const Json& object, const char* key, std::vector<float>& out,
                                const std::string& where) {
    out.clear();
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsArray())
        return fail(where + ": \"" + key + "\" is not a list");
    // The total runs over every list of every mesh in the skeleton, not per list, and is checked
    // before any memory is reserved for the list.
    if ((meshFloats_ += it->value.Size()) > kMaxSkeletonMeshFloats) return fail("too many mesh vertices");
    out.reserve(it->value.Size());
    for (const Json& v : it->value.GetArray()) {
        if (!v.IsNumber() || !std::isfinite(v.GetDouble()) || std::fabs(v.GetDouble()) > kMaxMagnitude)
            return fail(where + ": \"" + key + "\" holds something that is not a number");
        out.push_back(float(v.GetDouble()));
    }
    return true;
}

// Appends one attachment to the slot and one matching PendingMesh to `meshes_`, or neither when
// something fails. Page coordinates are left empty for resolveMeshes. Bones and slots must have
// been read already, since the slot is indexed and bone numbers are checked against the bone list.
bool SkeletonJsonReader::readMeshAttachment(const std::string& key, const Json& map, int slotIndex,
                                            bool linked) {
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
    // This is the position the attachment will take, so nothing may be appended to this slot
    // between here and the push_back below.
    pending.index = int(slot.attachments.size());
    pending.region = region;
    pending.linked = linked;
    // A linked mesh stores only the names of its parent and the parent's skin, because that skin
    // may come later in the file. Without "skin" the parent is looked for in "default", and
    // without "deform" the flag stays true.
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
    // The uvs fix the vertex count that the other lists are checked against: 8 numbers make n = 4.
    if (uvs.size() % 2 != 0 || uvs.empty()) return fail(where + ": \"uvs\" is not a list of pairs");
    const size_t n = uvs.size() / 2;
    if (n > kMaxMeshVertices) return fail(where + " has too many vertices");
    a.vertexCount = int(n);
    for (size_t i = 0; i < n; ++i) pending.uvs.push_back({uvs[2 * i], uvs[2 * i + 1]});
    if (triangles.size() % 3 != 0) return fail(where + ": \"triangles\" is not a list of triples");
    for (float t : triangles) {
        // Leaves only whole numbers from 0 to n - 1. The cast below narrows to 16 bits, so
        // kMaxMeshVertices must not grow past 65536.
        if (t < 0 || t >= float(n) || t != std::floor(t))
            return fail(where + ": a triangle names a vertex it does not have");
        a.triangles.push_back(uint16_t(t));
    }
    // Length alone tells the two layouts apart. That is unambiguous because a weighted vertex
    // takes at least 5 numbers (a count and one group of four) against 2 for a plain one: with n =
    // 4, 8 numbers are unweighted and a weighted list has 20 or more.
    if (vertices.size() == uvs.size()) { // unweighted: (x, y) per vertex
        for (float& v : vertices) v *= scale_;
        a.vertices = std::move(vertices);
    } else { // weighted: per vertex its bone count, then (bone, x, y, weight) per bone
        // `i` is a cursor through the mixed list. For one vertex written 2, 0, 10, 20, 0.75, 3, 5,
        // 6, 0.25 at scale 1, influences gets 2, 0, 3, vertices gets 10, 20, 5, 6, weights gets
        // 0.75, 0.25, and `i` ends at 9.
        size_t i = 0;
        for (size_t v = 0; v < n; ++v) {
            if (i >= vertices.size()) return fail(where + ": its weighted vertices end early");
            const float count = vertices[i++];
            if (count < 1 || count > float(out_.bones.size()) || count != std::floor(count))
                return fail(where + ": a vertex has a bad bone count");
            a.influences.push_back(int(count));
            for (int k = 0; k < int(count); ++k) {
                // `i` never passes the end, so this unsigned subtraction cannot wrap; comparing
                // what remains covers the whole group of four before it is read.
                if (vertices.size() - i < 4) return fail(where + ": its weighted vertices end early");
                const float bone = vertices[i];
                if (bone < 0 || bone >= float(out_.bones.size()) || bone != std::floor(bone))
                    return fail(where + ": a vertex names a bone the skeleton does not have");
                a.influences.push_back(int(bone));
                // Only the position is in skeleton units and gets scaled; the bone index and the
                // weight must stay as written.
                a.vertices.push_back(vertices[i + 1] * scale_);
                a.vertices.push_back(vertices[i + 2] * scale_);
                a.weights.push_back(vertices[i + 3]);
                i += 4;
            }
        }
        // Numbers left over mean the list describes more vertices than the uvs do.
        if (i != vertices.size()) return fail(where + ": its vertices do not match its uvs");
    }
    // A mesh with its own geometry is its own source of deform keys; resolveMeshes decides this
    // for linked ones.
    a.deformSource = pending.index;
    slot.attachments.push_back(std::move(a));
    meshes_.push_back(std::move(pending));
    return true;
}

// Runs once, after all skins: parents are looked up through the skins, and page coordinates are
// appended, so a second run would double them. The regions' corners must be settled by then,
// because the results are stored in the attachments and do not follow a later change of the atlas.
bool SkeletonJsonReader::resolveMeshes() {
    // A mesh's uvs are given over the whole picture; the packed part sits in it where the stripped
    // whitespace says, and lies on the page as the region's corners say.
    auto place = [](const AtlasRegion& r, Vec2 uv) {
        const float ow = float(std::max(r.originalWidth, 1)), oh = float(std::max(r.originalHeight, 1));
        // offsetY counts from the picture's bottom while v runs down, hence the flip. With an
        // original height of 100, offsetY 10 and height 60, the packed part starts at 30, so v =
        // 0.3 gives fy = 0 and v = 0.9 gives fy = 1.
        const float packedTop = oh - float(r.offsetY) - float(r.height);
        const float fx = r.width > 0 ? (uv.x * ow - float(r.offsetX)) / float(r.width) : 0;
        const float fy = r.height > 0 ? (uv.y * oh - packedTop) / float(r.height) : 0;
        const Vec2 tl = r.uv[3], tr = r.uv[2], bl = r.uv[0];
        // Walks from the top-left corner along the top and left edges. As the corners already
        // include the packing turn, rotated regions need no case of their own.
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
        const int parent = skinAttachment(skin, m.slot, id);
        const PendingMesh* source = nullptr;
        // Linked meshes are skipped, so a parent must have geometry of its own and chains of links
        // are refused. A failed lookup of -1 matches nothing, as stored indexes start at 0.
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
        // Names the attachment whose deform keys apply: the parent's when they are shared,
        // otherwise this mesh itself.
        a.deformSource = m.deform ? parent : m.index;
        // Starts from the parent's uvs as written, not from its `uvs` field, which already lies on
        // the parent's region; this mesh may use another region.
        for (const Vec2& uv : source->uvs) a.uvs.push_back(place(*m.region, uv));
    }
    return true;
}

// Walks skin, slot and mesh name down to a key list and makes one deform timeline for each mesh.
// Needs resolveMeshes to have run, since a linked mesh has no vertices before that.
bool SkeletonJsonReader::readDeform(const std::string& animationName, const Json& skins,
                                    SkeletonAnimationData& animation) {
    const std::string at = "animation \"" + animationName + "\", deform";
    if (!skins.IsObject()) return fail(at + " is not an object");
    for (const auto& skinEntry : skins.GetObject()) {
        // Built with the explicit length because a JSON string may contain a null character.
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
                const int index = skinAttachment(skin, slot, id);
                if (index < 0) return fail(where + ": the skin has no such attachment");
                const SkeletonAttachment& a = out_.slots[size_t(slot)].attachments[size_t(index)];
                if (a.kind != SkeletonAttachmentKind::Mesh) return fail(where + ": not a mesh");
                SkeletonTimeline timeline;
                timeline.kind = SkeletonTimelineKind::Deform;
                timeline.target = slot;
                // The index is the one found in this skin, even for a linked mesh; its
                // deformSource is not followed here.
                timeline.attachment = index;
                timeline.deformSize = a.deformSize();
                if (!addTimeline(std::move(timeline), meshEntry.value, where, animation)) return false;
            }
        }
    }
    return true;
}

} // namespace engine
