#include "engine/application.h"

#include <SDL2/SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/flags.h"
#include "engine/frame_fence.h"
#include "engine/gl_resource.h"
#include "engine/http/http_client.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/script.h"
#include "engine/trace.h"
#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>

#include "engine/web/web_platform.h"
#endif

namespace engine {

namespace {

// On Android the app's background and foreground come as SDL's app events, which SDL asks to see in an
// event watch: they are sent from the Java side's thread as they happen, while the loop may be inside
// SDL (which blocks it while the app is paused). The watch only notes them; the loop acts on them on its
// own thread, between frames, as on a minimised or restored window.
std::mutex lifecycleMutex;
std::vector<bool> lifecycleNoted; // in order; true: into the background

int SDLCALL noteLifecycle(void*, SDL_Event* e) {
    if (e->type == SDL_APP_WILLENTERBACKGROUND || e->type == SDL_APP_DIDENTERFOREGROUND) {
        std::lock_guard<std::mutex> lock(lifecycleMutex);
        lifecycleNoted.push_back(e->type == SDL_APP_WILLENTERBACKGROUND);
    }
    return 0;
}

std::vector<bool> takeLifecycleNotes() {
    std::lock_guard<std::mutex> lock(lifecycleMutex);
    std::vector<bool> noted;
    noted.swap(lifecycleNoted);
    return noted;
}
bool quitRequested = false;
#if defined(__EMSCRIPTEN__)
constexpr bool kBrowserPaced = true; // a wait inside a frame would hold the page up
#else
constexpr bool kBrowserPaced = false;
#endif

#if defined(__ANDROID__)
constexpr bool kAlwaysFullscreen = true; // the phone's screen is the window
#else
constexpr bool kAlwaysFullscreen = false;
#endif

void traceFrame(Director& director, int decodes, double milliseconds) {
    Renderer& renderer = director.renderer();
    trace::FrameCost cost{director.drawnSceneName(), renderer.drawCalls(), {}, decodes, milliseconds};
    for (size_t b = 0; b < static_cast<size_t>(BatchBreak::Count); ++b)
        if (const int n = renderer.batchBreaks(static_cast<BatchBreak>(b)))
            cost.breaks.emplace_back(batchBreakName(static_cast<BatchBreak>(b)), n);
    trace::frame(cost);
}
} // namespace

std::string executableDir() {
    char* base = SDL_GetBasePath();
    std::string dir = base ? base : "./";
    SDL_free(base);
    return dir;
}

void requestQuit() {
    quitRequested = true;
}

bool parseLaunchOptions(int argc, char** argv, LaunchOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        std::string v;
        auto value = [&](std::string& into) { return takeFlagValue(argc, argv, i, into, error); };
        if (flag == "--headless")
            o.window.headless = true;
        else if (flag == "--fullscreen")
            o.window.fullscreen = true;
        else if (flag == "--fixed-step")
            o.fixedStep = true;
        else if (flag == "--verbose")
            o.verbose = true;
        else if (flag == "--trace-frames")
            o.traceFrames = true;
        else if (flag == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, 16384, o.window.width, o.window.height))
                return error = "--size wants WxH (from 1 to 16384 each), got " + v, false;
        } else if (flag == "--script") {
            if (!value(o.scriptFile)) return false;
        } else if (flag == "--trace") {
            if (!value(o.traceFile)) return false;
        } else if (flag == "--writable-dir") {
            if (!value(o.writableDir)) return false;
        } else if (flag == "--record") {
            if (!value(o.recordFile)) return false;
        } else if (flag == "--assets") {
            if (!value(o.assetsDir)) return false;
        } else if (flag == "--seed") {
            if (!value(v)) return false;
            uint64_t n = 0;
            if (!parseDecimal(v, UINT32_MAX, n))
                return error = "--seed wants a number from 0 to " + std::to_string(UINT32_MAX) + ", got " + v,
                       false;
            o.seed = static_cast<uint32_t>(n);
        } else {
            error = flag.rfind("-", 0) == 0 ? "unknown flag " + flag
                                            : "unexpected argument " + flag + ": the game takes only flags";
            return false;
        }
    }
    return true;
}

const char* launchOptionsUsage() {
    return "  --headless            no window: SDL's offscreen video driver, no audio device needed\n"
           "  --size WxH            the window's size in pixels (default: the largest 3:4 size that fits)\n"
           "  --fullscreen          start in full screen (F11 or Alt+Enter toggles it)\n"
           "  --fixed-step          every frame advances exactly 1/60 s\n"
           "  --script FILE         play a script of input commands; the game quits at its end\n"
           "  --record FILE         write this run's input as a script that replays it\n"
           "  --trace FILE          write one JSON object a line of what the game did\n"
           "  --trace-frames        with --trace: also a line for every frame, with what it cost\n"
           "  --writable-dir DIR    where screenshots go\n"
           "  --assets DIR          where the asset pack is\n"
           "  --seed N              seed of the random generator (0 to 4294967295)\n"
           "  --verbose             write debug and info lines too, not only warnings and errors\n";
}

namespace {
using Clock = std::chrono::steady_clock;

// What one turn of the frame loop needs, alive from the loop's start to its end. On the web the browser
// calls runFrame() once an animation frame (the stack of runApplication is gone by then); elsewhere
// runApplication calls it until it answers false.
struct FrameLoop {
    FrameLoop(Application& a, const LaunchOptions& o, std::unique_ptr<ScriptRunner> s)
        : app(a), options(o), director(Director::instance()), script(std::move(s)) {}

    Application& app;
    LaunchOptions options;
    Director& director;
    std::unique_ptr<ScriptRunner> script;
    ScriptRecorder recorder;
    // Nothing else paces a headless fixed-step run: keep the driver's queue of frames short.
    bool unpaced = options.window.headless && options.fixedStep;
    std::optional<FrameFence> fence;
    int lossesFenced = glcontext::losses();
    Clock::time_point last = Clock::now();
    bool inBackground = false;
    bool drew = false; // the last turn drew a frame (not one standing still)

    // Background stops the frame loop and foreground starts it again; time does not pass in between.
    void goToBackground(bool background) {
        if (background == inBackground) return;
        inBackground = background;
        if (background) {
            app.applicationDidEnterBackground();
        } else {
            app.applicationWillEnterForeground();
            last = Clock::now();
        }
    }
    void applyLifecycleNotes() {
        for (bool background : takeLifecycleNotes()) goToBackground(background);
    }
    // One step of the script before a frame; false when the run is over. The frame after the last
    // command still runs, so that its input takes effect.
    bool scriptStep(double dt) {
        if (script->finished()) return false;
        script->beforeStep(director, dt);
        if (script->quitRequested()) return false;
        applyLifecycleNotes();
        return true;
    }
    // Touches map through the window's size as the platform has it, and the picture is drawn over the
    // drawable from the next frame. A recorded run replays the resize before the touches that follow it.
    void followWindowSize() {
        GLView* view = director.getOpenGLView();
        if (!view || !view->refreshSize()) return;
        if (!options.recordFile.empty()) {
            const Size size = view->getWindowSize();
            recorder.input("resize " + std::to_string(int(size.width)) + " " +
                           std::to_string(int(size.height)));
        }
    }
    void takeEvents();
    bool runFrame(); // false: the loop is over
    int finish();    // after the last frame: the exit code
};

void FrameLoop::takeEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            quitRequested = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                director.touchBeganAt({float(e.button.x), float(e.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.state & SDL_BUTTON_LMASK)
                director.touchMovedTo({float(e.motion.x), float(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                director.touchEndedAt({float(e.button.x), float(e.button.y)});
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = e.key.keysym.sym;
            const bool altEnter =
                (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
            if ((key == SDLK_F11 || altEnter) && !e.key.repeat && director.getOpenGLView())
                director.getOpenGLView()->toggleFullscreen();
            break;
        }
        case SDL_KEYUP: {
            const SDL_Keycode key = e.key.keysym.sym;
            GLView* view = director.getOpenGLView();
            if (key == SDLK_ESCAPE && view && view->isFullscreen() && !kAlwaysFullscreen)
                view->toggleFullscreen(); // where players press it to leave full screen
            else if (key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK)
                director.keyReleased(KeyBack);
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND:
            // Taken from the queue while the context still works: SDL lets go of it (and the platform
            // may drop it) only once the app has seen this.
            director.saveBeforeContextLoss();
            break;
        case SDL_RENDER_DEVICE_RESET:
        case SDL_RENDER_TARGETS_RESET:
            director.contextWasReset();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                followWindowSize();
            } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                goToBackground(true);
            } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                goToBackground(false);
            }
            break;
        default:
            break;
        }
    }
}

bool FrameLoop::runFrame() {
    drew = false;
    if (quitRequested) return false;
#if defined(__EMSCRIPTEN__)
    if (!web::glContextUsable()) {
        // Nothing can be drawn until the browser gives the context back: the game stands still, and
        // input waits in SDL's queue for the restored context.
        last = Clock::now();
        return true;
    }
#endif
    takeEvents();
    applyLifecycleNotes();
    // Some platforms change the size without a resize event (a phone's surface, a browser canvas).
    followWindowSize();
    if (!director.isAnimating()) {
        // The loop is stopped: no time passes until the app comes back. A script goes on (it may bring
        // the app back), its waits passing no game time.
        if (script) {
            if (!scriptStep(director.getAnimationInterval())) return false;
            if (!unpaced && !kBrowserPaced)
                std::this_thread::sleep_for(std::chrono::duration<double>(director.getAnimationInterval()));
        } else if (!kBrowserPaced) {
            SDL_WaitEventTimeout(nullptr, 100);
        }
        last = Clock::now();
        return true;
    }
    const double interval = director.getAnimationInterval();
    double dt = interval;
    if (!options.fixedStep) {
        const auto now = Clock::now();
        dt = std::min(0.25, std::chrono::duration<double>(now - last).count());
        last = now;
    }
    if (script) {
        if (!scriptStep(dt)) return false;
        if (!director.isAnimating()) return true; // the script sent the app to the background
    }
    if (fence && glcontext::losses() != lossesFenced) {
        fence.emplace(1); // the pending fences belonged to the context that went
        lossesFenced = glcontext::losses();
    }
    glcontext::dropSaved(); // the context outlived the background, if the app was there
    const auto frameStart = Clock::now();
    const int decodesBefore = director.textureCache().mainThreadDecodes();
    if (trace::frameTracing()) director.renderer().resetStats();
    director.step(dt);
    director.drawFrame();
    glcontext::copyDrawn(); // where the context can go unwarned, the copies follow what this frame drew
    director.getOpenGLView()->swapBuffers();
    drew = true;
    if (fence) fence->frameSubmitted();
    if (trace::frameTracing())
        traceFrame(director, director.textureCache().mainThreadDecodes() - decodesBefore,
                   std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
    if (!unpaced && !kBrowserPaced) {
        // Pace to the frame interval (vsync may already have done so).
        const auto target = last + std::chrono::duration<double>(interval);
        if (options.fixedStep) {
            std::this_thread::sleep_until(target);
            last = Clock::now();
        } else if (Clock::now() < target) {
            std::this_thread::sleep_until(target);
        }
    }
    return !quitRequested;
}

int FrameLoop::finish() {
    SDL_DelEventWatch(noteLifecycle, nullptr);
    fence.reset(); // its fences belong to the context the director is about to close
    director.setInputRecorder(nullptr);
    if (!options.recordFile.empty() && !recorder.save(options.recordFile))
        logWarning("script", "cannot write the recorded script " + options.recordFile);
    // Network answers are delivered through the director: the client goes first.
    HttpClient::destroyShared();
    Director::destroy();
    trace::close();
    // No SDL_Quit: it unloads the GL driver, whose own allocations would then show up as leaks; the
    // process is ending and gives everything back anyway.
    return 0;
}

#if defined(__EMSCRIPTEN__)
void runBrowserFrame(void* loop) {
    auto* frames = static_cast<FrameLoop*>(loop);
    if (frames->runFrame()) {
        if (frames->drew) web::frameDrawn();
        return;
    }
    emscripten_cancel_main_loop();
    const int code = frames->finish();
    delete frames;
    web::gameEnded(code);
}
#endif
} // namespace

int runApplication(Application& app, const LaunchOptions& options) {
#if defined(__GLIBC__)
    // Before any thread starts: every thread allocates from the one arena. An arena of its own keeps a
    // free top of up to twice the largest picture freed lately, which trimming cannot give back, so
    // each decode worker's arena held a few megabytes of pictures already uploaded.
    mallopt(M_ARENA_MAX, 1);
#endif
    if (options.window.headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // A second launch in the same process (Android keeps the library loaded) starts as the first did.
    forgetWarningsOnce();
    GLView::setDefaultWindowOptions(options.window);
    FileUtils& files = FileUtils::instance();
#if defined(__ANDROID__) // relative names are read from the app package's assets
    files.setSearchPaths({options.assetsDir});
#else
    files.setSearchPaths({options.assetsDir.empty() ? executableDir() + "assets" : options.assetsDir});
#endif
    files.setWritablePath(options.writableDir); // empty: the platform's default
    if (options.seed) seedRandom(*options.seed);
    if (!options.traceFile.empty() && !trace::open(options.traceFile))
        return logFatal("cannot write the trace file " + options.traceFile +
                        "; give --trace a writable path"),
               1;
    trace::setFrameTracing(options.traceFrames);

    std::unique_ptr<ScriptRunner> script;
    if (!options.scriptFile.empty()) {
        auto bytes = FileUtils::readFile(options.scriptFile);
        if (!bytes) {
            logFatal("cannot read the script " + options.scriptFile + "; give --script a readable file");
            return 1;
        }
        std::vector<std::string> errors;
        auto commands = parseScript(std::string(bytes->begin(), bytes->end()), errors);
        for (const auto& e : errors) logWarning("script", options.scriptFile + " " + e);
        script = std::make_unique<ScriptRunner>(std::move(commands));
    }

    app.initGLContextAttrs();
    Director& director = Director::instance();
    auto loop = std::make_unique<FrameLoop>(app, options, std::move(script));
    if (!app.applicationDidFinishLaunching() || !director.getOpenGLView()) {
        Director::destroy();
        return 1;
    }
    if (!options.recordFile.empty())
        loop->recorder.start(director.getOpenGLView()->getFrameSize()),
            director.setInputRecorder(&loop->recorder);

    if (loop->unpaced) loop->fence.emplace(1);
    loop->lossesFenced = glcontext::losses();
    loop->last = Clock::now();
    takeLifecycleNotes(); // none from before this loop
    SDL_AddEventWatch(noteLifecycle, nullptr);
    quitRequested = false;
#if defined(__EMSCRIPTEN__)
    // The browser calls each frame; a fixed-step run goes as fast as the page can, not at 60 a second.
    web::startPlatform();
    emscripten_set_main_loop_arg(runBrowserFrame, loop.release(), 0, 0);
    if (options.fixedStep) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    return 0; // the loop goes on after main returns
#else
    while (loop->runFrame()) {
    }
    return loop->finish();
#endif
}

} // namespace engine
