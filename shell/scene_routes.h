// Which scene each value of LevelNo opens.
#pragma once

#include <memory>

#include "engine/scene.h"

// The scene for `levelNo` (0 home, 1 spa, 2 haldi, 3 makeup, 4 bride dress-up, 5 groom dress-up,
// 6 final scene, 7 level screen), or null for any other value.
// Pictures prepared by a call of prepareSceneForLevel are released to the texture cache's usual rules
// once the scene is built.
std::unique_ptr<engine::Scene> createSceneForLevel(int levelNo);
constexpr int kLevelScreen = 7; // the LevelNo that opens the level screen

// Starts decoding the pictures of that scene on worker threads, to be uploaded a few a frame.
void prepareSceneForLevel(int levelNo);
