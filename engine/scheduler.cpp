#include "engine/scheduler.h"

#include <algorithm>

#include "engine/acting_node.h"
#include "engine/node.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-7;
}

Scheduler::Entry* Scheduler::find(const Node* target, const std::string& key) {
    for (auto* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (e.alive && e.target == target && e.key == key) return &e;
    return nullptr;
}

const Scheduler::Entry* Scheduler::find(const Node* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::schedule(Node* target, const std::string& key, StepFn fn, double interval, bool once) {
    if (Entry* e = find(target, key)) {
        e->fn = std::move(fn);
        e->interval = std::max(0.0, interval);
        e->once = once;
        return;
    }
    Entry e{target, key, std::move(fn), std::max(0.0, interval), 0, once};
    (updating_ ? added_ : entries_).push_back(std::move(e));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Entry* e = find(target, key)) e->alive = false;
}

void Scheduler::unscheduleAll(Node* target) {
    for (auto* list : {&entries_, &added_})
        for (Entry& e : *list)
            if (e.target == target) e.alive = false;
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return find(target, key) != nullptr;
}

void Scheduler::update(double dt) {
    updating_ = true;
    // Index loop: callbacks may schedule (into added_) or unschedule (marking entries dead).
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].alive || !entries_[i].target->isRunning()) continue;
        entries_[i].elapsed += dt;
        const double interval = entries_[i].interval;
        if (interval <= 0) {
            const float sinceLast = static_cast<float>(entries_[i].elapsed);
            entries_[i].elapsed = 0;
            if (entries_[i].once) entries_[i].alive = false;
            StepFn fn = entries_[i].fn; // the step may replace or drop its own entry
            const ActingNode acting(entries_[i].target);
            fn(sinceLast);
            continue;
        }
        // A long frame may owe several runs of a short interval.
        while (entries_[i].alive && entries_[i].target->isRunning() &&
               entries_[i].elapsed + kTimeEpsilon >= entries_[i].interval) {
            entries_[i].elapsed -= entries_[i].interval;
            if (entries_[i].elapsed < 0) entries_[i].elapsed = 0;
            if (entries_[i].once) entries_[i].alive = false;
            const float ran = static_cast<float>(entries_[i].interval);
            StepFn fn = entries_[i].fn;
            const ActingNode acting(entries_[i].target);
            fn(ran);
            if (entries_[i].once) break;
        }
    }
    updating_ = false;
    std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
    for (Entry& e : added_)
        if (e.alive) entries_.push_back(std::move(e));
    added_.clear();
}

void Scheduler::clear() {
    entries_.clear();
    added_.clear();
}

} // namespace engine
