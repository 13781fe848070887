#include "engine/skeleton/skeleton_data.h"

#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/skeleton/skeleton_json_reader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <optional>

namespace engine {

using namespace skeleton_reading;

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

namespace {
// The index of the element named `name`, or -1.
template <class T> int indexNamed(const std::vector<T>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == name) return int(i);
    return -1;
}
} // namespace

int SkeletonData::findSkin(std::string_view name) const {
    return indexNamed(skins, name);
}
int SkeletonData::findBone(std::string_view name) const {
    return indexNamed(bones, name);
}
int SkeletonData::findSlot(std::string_view name) const {
    return indexNamed(slots, name);
}
int SkeletonData::findIkConstraint(std::string_view name) const {
    return indexNamed(ikConstraints, name);
}
int SkeletonData::findTransformConstraint(std::string_view name) const {
    return indexNamed(transformConstraints, name);
}
int SkeletonData::findAnimation(std::string_view name) const {
    return indexNamed(animations, name);
}

namespace {

SkeletonData load(std::string_view jsonText, std::string_view atlasText, const std::string& atlasDirectory,
                  float scale, const std::string& nameForLog, const SkeletonPageSize& pageSize) {
    auto malformed = [&](const std::string& why) {
        logWarning(kModule, nameForLog + ": " + why + "; the skeleton stays empty");
        return SkeletonData{};
    };
    if (!std::isfinite(scale) || scale <= 0 || scale > kMaxLoadScale)
        return malformed("load scale " + std::to_string(scale) + " is not a positive size factor");
    if (jsonText.size() > kMaxSkeletonJsonBytes) return malformed("skeleton file too large");

    TextureAtlas atlas;
    std::string atlasError;
    if (!readTextureAtlas(atlasText, atlasDirectory, pageSize, atlas, atlasError))
        return malformed("atlas: " + atlasError);

    rapidjson::Document doc;
    // Iterative parsing: nesting depth costs heap, not stack, so a hostile file cannot overflow it.
    doc.Parse<rapidjson::kParseIterativeFlag>(jsonText.data(), jsonText.size());
    if (doc.HasParseError())
        return malformed(std::string("not JSON (") + rapidjson::GetParseError_En(doc.GetParseError()) +
                         " at byte " + std::to_string(doc.GetErrorOffset()) + ")");

    SkeletonData data;
    SkeletonJsonReader reader(atlas, scale, data);
    if (!reader.read(doc)) return malformed(reader.error());
    data.isValid = true;
    if (data.version.empty())
        logWarning(kModule, nameForLog + ": the file names no editor version; read as a 3.x export");
    if (!reader.unsupported().empty()) {
        std::string parts;
        for (const std::string& part : reader.unsupported()) parts += (parts.empty() ? "" : ", ") + part;
        logWarning(kModule, nameForLog + ": drawn without what this engine does not support: " + parts);
    }
    return data;
}

// A page picture's size read from the picture itself, through the search path.
bool pictureSize(const AtlasPage& page, int& width, int& height) {
    const std::optional<std::vector<uint8_t>> bytes = FileUtils::instance().readBytes(page.name);
    if (!bytes) return false;
    const Image picture = decodeImage(bytes->data(), bytes->size(), page.name.c_str());
    width = picture.width;
    height = picture.height;
    return !picture.empty();
}

} // namespace

SkeletonData loadSkeleton(std::string_view jsonText, std::string_view atlasText, float scale,
                          const std::string& nameForLog, const SkeletonPageSize& pageSize) {
    return load(jsonText, atlasText, "", scale, nameForLog, pageSize);
}

SkeletonData loadSkeletonFiles(const std::string& jsonFile, const std::string& atlasFile, float scale,
                               const SkeletonPageSize& pageSize) {
    const FileUtils& files = FileUtils::instance();
    const std::optional<std::string> json = files.readText(jsonFile);
    const std::optional<std::string> atlas = json ? files.readText(atlasFile) : std::nullopt;
    if (!json || !atlas) {
        logWarning(kModule,
                   (json ? atlasFile : jsonFile) + ": cannot read the file; the skeleton stays empty");
        return {};
    }
    return load(*json, *atlas, directoryOf(atlasFile), scale, jsonFile, pageSize ? pageSize : pictureSize);
}

} // namespace engine
