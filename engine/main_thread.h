// The main thread: the one that made the director. It runs the frame loop, the scenes, all GL work and
// the trace; workers hand it their results through Director::postToMainThread.
//
// assertMainThread() holds that where the contracts require it: in a debug build a call from any
// other thread stops the program at once, naming the place; a release build checks nothing.
#pragma once

namespace engine {

void setMainThread(); // the calling thread is the main thread from now on
bool isMainThread();  // true too while no main thread has been set

#if defined(NDEBUG)
inline void assertMainThread(const char*) {}
#else
void assertMainThread(const char* where);
#endif

} // namespace engine
