// The table of the game's scenes: for each scene its make function, the scene its next button leads to,
// the pictures it loads and whether the level screen offers it. Lists of scenes, loop bounds and messages
// about scene numbers come from here or from the count in shell/scene_id.h. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "shell/scene_id.h"

// A new scene of `id`, or null for an id past the table. Pictures prepared by a call of prepareScene are
// released to the texture cache's usual rules once the scene is built.
std::unique_ptr<engine::Scene> makeScene(SceneId id);

// Starts decoding the pictures of that scene on worker threads, to be uploaded a few a frame.
void prepareScene(SceneId id);

// The picture files the scene of `id` would load if it were made now, with the look the globals hold;
// empty for an id past the table. A test builds every scene, in the starting state and with a chosen
// look, and compares.
std::vector<std::string> scenePictures(SceneId id);

// The level an activity's next button opens through the loading screen; none for the home screen, the
// final scene and the level screen.
std::optional<SceneId> nextScene(SceneId id);

// The levels the level screen offers, one button each, in the table's order.
std::vector<SceneId> levelScreenScenes();
bool isOnLevelScreen(SceneId id);
