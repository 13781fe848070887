#include "engine/gl_state.h"

namespace engine::glstate {

namespace {
uint64_t epoch = 0; // GL is used from one thread only
}

void textureBindingsChanged() {
    ++epoch;
}

uint64_t textureBindingEpoch() {
    return epoch;
}

} // namespace engine::glstate
