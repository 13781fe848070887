// The pictures each scene loads while it is built, so that they can be prepared before it is.
#pragma once

#include <string>
#include <vector>

// The picture files the scene of `levelNo` (as createSceneForLevel) loads when it is created with the
// game's starting state; empty for a LevelNo with no scene. A test builds every scene and compares.
const std::vector<std::string>& scenePictures(int levelNo);
