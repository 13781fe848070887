// The pictures each scene loads while it is built, so that they can be prepared before it is.
#pragma once

#include <string>
#include <vector>

// The picture files the scene of `levelNo` (as createSceneForLevel) would load if it were created now,
// with the look the globals hold; empty for a LevelNo with no scene. A test builds every scene, in the
// starting state and with a chosen look, and compares.
std::vector<std::string> scenePictures(int levelNo);
