// Whose code is running: while the engine calls a node's schedule, action or input listener, that node is
// the acting node, so that a request made from its code (a scene change) can be traced to its scene.
// Main thread only; scopes nest and give the previous node back when they end.
#pragma once

namespace engine {

class Node;
class Scene;

class ActingNode {
  public:
    explicit ActingNode(const Node* node) : previous_(current_) { current_ = node; }
    ~ActingNode() { current_ = previous_; }
    ActingNode(const ActingNode&) = delete;
    ActingNode& operator=(const ActingNode&) = delete;

    // The scene the acting node belongs to; null when no node acts (launch, tests, main-thread tasks)
    // or the node is not in a scene.
    static const Scene* scene();

  private:
    static inline const Node* current_ = nullptr;
    const Node* previous_;
};

} // namespace engine
