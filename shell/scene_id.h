// The scenes of the game by name. A scene's number is the value LevelNo holds for it, and the one
// traces, --start-level and the scripts use: the numbers of the scenes there are stay as they are, and a
// new scene takes the next free one, before Count.
#pragma once

#include <optional>

enum class SceneId {
    Home,         // HelloWorld
    Spa,          // SpaView
    Haldi,        // HaldiView
    Makeup,       // MakeupView
    BrideDressup, // DressupView
    GroomDressup, // GroomDressupView
    Final,        // ReadyView
    LevelScreen,  // LevelScreen
    Count
};

constexpr int kSceneCount = static_cast<int>(SceneId::Count);

// The LevelNo that names `id`.
constexpr int levelNoOf(SceneId id) {
    return static_cast<int>(id);
}

// The scene a LevelNo names; none for a value outside 0 to kSceneCount - 1.
constexpr std::optional<SceneId> sceneOfLevelNo(int levelNo) {
    if (levelNo < 0 || levelNo >= kSceneCount) return std::nullopt;
    return static_cast<SceneId>(levelNo);
}
