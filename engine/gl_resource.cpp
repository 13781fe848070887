#include "engine/gl_resource.h"

#include "engine/gl_state.h"

namespace engine {

// An intrusive list: owners come and go every frame (textures of the scene that leaves), and restoring
// keeps their order of creation.
struct GLResourceList {
    GLResource* first = nullptr;
    GLResource* last = nullptr;
    bool saved = false;
    int losses = 0;
#if defined(__EMSCRIPTEN__)
    bool lossUnwarned = true; // WebGL's context goes whenever the browser wants it back
#else
    bool lossUnwarned = false;
#endif

    void add(GLResource* r) {
        r->previous_ = last;
        r->next_ = nullptr;
        (last ? last->next_ : first) = r;
        last = r;
    }
    void remove(GLResource* r) {
        (r->previous_ ? r->previous_->next_ : first) = r->next_;
        (r->next_ ? r->next_->previous_ : last) = r->previous_;
    }
    template <typename F> void each(F f) {
        for (GLResource* r = first; r;) {
            GLResource* next = r->next_; // an owner may not remove others, but keep walking safely
            f(*r);
            r = next;
        }
    }
};

namespace {
// Constant-initialised and trivially destroyed: owners made or dropped during static construction or
// destruction still find it.
constinit GLResourceList resources;
GLResourceList& list() {
    return resources;
}
} // namespace

GLResource::GLResource() {
    list().add(this);
}

GLResource::~GLResource() {
    list().remove(this);
}

namespace glcontext {

void saveAll() {
    list().each([](GLResource& r) { r.saveBeforeContextLoss(); });
    list().saved = true;
}

void dropSaved() {
    if (!list().saved) return;
    list().saved = false;
    list().each([](GLResource& r) { r.dropSaved(); });
}

void copyDrawn() {
    if (!list().lossUnwarned) return;
    list().each([](GLResource& r) { r.copyDrawn(); });
}

void lostAll() {
    ++list().losses;
    list().each([](GLResource& r) { r.contextLost(); });
    glstate::textureBindingsChanged();
}

void restoreAll() {
    list().each([](GLResource& r) { r.contextRestored(); });
    list().each([](GLResource& r) { r.restoreContents(); });
    list().saved = false;
    list().each([](GLResource& r) { r.dropSaved(); });
    glstate::textureBindingsChanged();
}

int losses() {
    return list().losses;
}

bool lossUnwarned() {
    return list().lossUnwarned;
}

void setLossUnwarned(bool unwarned) {
    list().lossUnwarned = unwarned;
}

} // namespace glcontext

} // namespace engine
