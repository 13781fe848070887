// GLResource: anything that owns GL objects, so that a lost GL context can be survived.
//
// A phone may lose the context while the app is in the background, a browser at any time; here it can
// also be replaced on purpose. Every texture, program, framebuffer and buffer is then gone. Each owner
// registers itself (in the order of creation, which is the order of restoring: a texture comes back
// before the render texture drawn into it) and knows how to make its objects again from what it kept:
// files are read again, pictures made at run time come from a copy, render textures from the pixels
// read back while the old context still worked.
//
// Where the context can go with no warning at all (a browser's WebGL), what was drawn cannot wait for
// the background to be read back: owners then keep their copies up to date at the end of every frame,
// copying only what the frame changed.
//
// Main thread only, as all GL work is.
#pragma once

namespace engine {

class GLResource {
  public:
    GLResource();
    virtual ~GLResource();
    GLResource(const GLResource&) = delete;
    GLResource& operator=(const GLResource&) = delete;

    // The context still works but may soon be lost (the app goes to the background): keep on the CPU
    // side what could not be made again. Most objects can be made again from what they keep anyway.
    virtual void saveBeforeContextLoss() {}
    // What was saved is not needed: the context was kept after all.
    virtual void dropSaved() {}
    // The end of a frame where the context can be lost without warning: bring the copies up to date
    // with what this frame drew.
    virtual void copyDrawn() {}
    // The context is gone: forget every GL name, without deleting it (a name may mean an object of the
    // new context by now).
    virtual void contextLost() = 0;
    // A new context is current: make the objects again.
    virtual void contextRestored() = 0;
    // Every owner has made its objects again: put back what was drawn into them (a render texture
    // attaches its texture, made again by then, and fills it).
    virtual void restoreContents() {}

  private:
    friend struct GLResourceList;
    GLResource* previous_ = nullptr;
    GLResource* next_ = nullptr;
};

namespace glcontext {
void saveAll();    // the app goes to the background
void dropSaved();  // a frame is drawn: the copies saved for a loss are not needed any more
void copyDrawn();  // the end of a frame: where the loss comes unwarned, the copies follow what it drew
void lostAll();    // the context is gone (names forgotten)
void restoreAll(); // a new one is current: objects in the order their owners were made, then contents
int losses();      // how many contexts were lost since the process started
// Whether the context can be lost with no warning: then copies are kept all the time, not only from the
// background on. So in the web build; settable for tests.
bool lossUnwarned();
void setLossUnwarned(bool unwarned);
} // namespace glcontext

} // namespace engine
