#include "engine/acting_node.h"

#include "engine/scene.h"

namespace engine {

const Scene* ActingNode::scene() {
    const Node* n = current_;
    while (n && n->getParent()) n = n->getParent();
    return dynamic_cast<const Scene*>(n);
}

} // namespace engine
