// Where the engine's background work runs: the picture preparer, the image writer.
//
// With threads (the desktop, Android) each worker has threads of its own. Without them (the web build,
// which needs no SharedArrayBuffer and so no cross-origin isolation from its host) the same work runs on
// the main thread in slices: every frame the director gives each worker a time budget, and the worker
// does at least one unit of work (one picture, one file) and more while the budget lasts. A unit is
// never split, so a slice overruns its budget by at most the unit it started. Answers come back the
// same way in both modes (results to collect, answers posted to the main thread).
#pragma once

namespace engine {

enum class WorkMode { Threads, MainThreadSlices };

WorkMode workMode(); // the platform's: MainThreadSlices in a web build without threads
// For tests on a platform with threads; a worker keeps the mode it was made with.
void setWorkMode(WorkMode mode);

} // namespace engine
