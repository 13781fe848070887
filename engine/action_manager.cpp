#include "engine/action_manager.h"

#include <algorithm>

#include "engine/acting_node.h"
#include "engine/node.h"

namespace engine {

Action* ActionManager::add(Node* target, ActionPtr action) {
    Action* raw = action.get();
    if (!raw) return nullptr;
    added_.push_back({target, std::move(action)});
    return raw;
}

void ActionManager::removeAll(Node* target) {
    for (auto* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (e.target == target) e.alive = false;
}

void ActionManager::removeByTag(Node* target, int tag) {
    for (auto* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (e.alive && e.target == target && e.action->getTag() == tag) {
                e.alive = false;
                return;
            }
}

int ActionManager::count(const Node* target) const {
    int n = 0;
    for (auto* list : {&entries_, &added_})
        for (const Entry& e : *list)
            if (e.alive && e.target == target) ++n;
    return n;
}

void ActionManager::update(double dt) {
    // Actions run before this update start now; those run during it wait for the next.
    for (Entry& e : added_) entries_.push_back(std::move(e));
    added_.clear();
    updating_ = true;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].alive || !entries_[i].target->isRunning()) continue;
        double left = dt;
        // Keep the action alive while it runs: its own step may stop it (and so mark the entry dead).
        Action* action = entries_[i].action.get();
        const ActingNode acting(entries_[i].target);
        if (action->step(entries_[i].target, left)) entries_[i].alive = false;
    }
    updating_ = false;
    std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
}

void ActionManager::clear() {
    entries_.clear();
    added_.clear();
}

} // namespace engine
