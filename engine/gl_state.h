// What GL binding state the renderer may assume. Code that binds textures outside the renderer (uploads,
// deletion) says so here, and the renderer binds again before its next draw instead of trusting its
// record of what each texture unit holds.
#pragma once

#include <cstdint>

namespace engine::glstate {

void textureBindingsChanged();
uint64_t textureBindingEpoch();

} // namespace engine::glstate
