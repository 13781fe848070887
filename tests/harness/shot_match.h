// Checks a script run's shot against pictures a test renders itself: over the pixels where a rendering
// of the expected look and one that differs only in the item checked clearly differ (the item's own
// pixels), which of the two the shot is nearer.
#pragma once

#include <cstddef>

#include "engine/image.h"

namespace testing_support {

struct Match {
    size_t region = 0;       // pixels where `chosen` and `other` clearly differ
    double nearerChosen = 0; // share of them at which the shot is nearer `chosen` than `other`
};
// All three pictures are of the same size.
Match matchWhereTheyDiffer(const engine::Image& shot, const engine::Image& chosen,
                           const engine::Image& other);

} // namespace testing_support
