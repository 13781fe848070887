#include "engine/script.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/director.h"
#include "engine/log.h"

namespace engine {

std::vector<ScriptCommand> parseScript(const std::string& text, std::vector<std::string>& errors) {
    std::vector<ScriptCommand> out;
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(lines, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string word;
        if (!(in >> word)) continue;
        ScriptCommand c{ScriptCommand::Quit, {}, {}, 0, "", lineNo};
        bool ok = true;
        if (word == "wait")
            c.kind = ScriptCommand::Wait, ok = bool(in >> c.seconds) && c.seconds >= 0;
        else if (word == "tap")
            c.kind = ScriptCommand::Tap, ok = bool(in >> c.a.x >> c.a.y);
        else if (word == "down")
            c.kind = ScriptCommand::Down, ok = bool(in >> c.a.x >> c.a.y);
        else if (word == "move")
            c.kind = ScriptCommand::Move, ok = bool(in >> c.a.x >> c.a.y);
        else if (word == "up")
            c.kind = ScriptCommand::Up, ok = bool(in >> c.a.x >> c.a.y);
        else if (word == "drag")
            c.kind = ScriptCommand::Drag,
            ok = bool(in >> c.a.x >> c.a.y >> c.b.x >> c.b.y >> c.seconds) && c.seconds >= 0;
        else if (word == "key") {
            std::string k;
            ok = bool(in >> k) && (k == "back" || k == "escape" || k == "f11");
            c.kind = k == "back" ? ScriptCommand::KeyBack : ScriptCommand::PlatformKey;
            c.file = k;
        } else if (word == "shot")
            c.kind = ScriptCommand::Shot, ok = bool(in >> c.file);
        else if (word == "resize")
            c.kind = ScriptCommand::Resize,
            ok = bool(in >> c.a.x >> c.a.y) && c.a.x >= 1 && c.a.y >= 1 && c.a.x <= 16384 && c.a.y <= 16384;
        else if (word == "background" || word == "foreground")
            c.kind = word == "background" ? ScriptCommand::Background : ScriptCommand::Foreground;
        else if (word == "context-loss")
            c.kind = ScriptCommand::ContextLoss;
        else if (word == "quit")
            c.kind = ScriptCommand::Quit;
        else
            ok = false;
        if (!ok) {
            errors.push_back("line " + std::to_string(lineNo) + ": cannot read \"" + raw + "\"");
            continue;
        }
        out.push_back(c);
    }
    return out;
}

void ScriptRunner::takeShot(Director& director, const std::string& file) {
    GLView* view = director.getOpenGLView();
    if (!view) return;
    director.drawFrame();
    if (!savePng(file, view->readPixels())) logWarning("script", "cannot write the shot " + file);
}

void ScriptRunner::beforeStep(Director& d, double frameSeconds) {
    // Commands that take no frame (shot, quit) run back to back; the first that needs a frame ends the turn.
    while (index_ < commands_.size()) {
        const ScriptCommand& c = commands_[index_];
        switch (c.kind) {
        case ScriptCommand::Shot:
            takeShot(d, c.file);
            ++index_;
            continue;
        case ScriptCommand::Background:
        case ScriptCommand::Foreground: {
            // Through SDL's queue and its event watches, as the platform sends them.
            SDL_Event e{};
            e.type = c.kind == ScriptCommand::Background ? SDL_APP_WILLENTERBACKGROUND
                                                         : SDL_APP_DIDENTERFOREGROUND;
            SDL_PushEvent(&e);
            ++index_;
            continue;
        }
        case ScriptCommand::ContextLoss:
            // Between frames, as a device loses it: every GL object goes and is made again.
            if (!d.replaceGLContext()) logWarning("script", "the GL context could not be made again");
            ++index_;
            continue;
        case ScriptCommand::Quit:
            quit_ = true;
            index_ = commands_.size();
            return;
        case ScriptCommand::Wait:
            // This frame counts toward the wait when the time still owed is at least half a frame.
            if (c.seconds - waited_ < frameSeconds / 2) {
                waited_ = 0;
                ++index_;
                continue;
            }
            waited_ += frameSeconds;
            return;
        case ScriptCommand::Down:
            d.touchBeganAt(c.a), ++index_;
            return;
        case ScriptCommand::Move:
            d.touchMovedTo(c.a), ++index_;
            return;
        case ScriptCommand::Up:
            d.touchEndedAt(c.a), ++index_;
            return;
        case ScriptCommand::Resize:
            if (GLView* view = d.getOpenGLView()) view->requestWindowSize(int(c.a.x), int(c.a.y));
            ++index_;
            return;
        case ScriptCommand::KeyBack:
            d.keyReleased(KeyBack), ++index_;
            return;
        case ScriptCommand::PlatformKey: {
            SDL_Event e{};
            e.key.keysym.sym = c.file == "escape" ? SDLK_ESCAPE : SDLK_F11;
            e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
            for (const Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
                e.type = type;
                e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
                SDL_PushEvent(&e);
            }
            ++index_;
            return;
        }
        case ScriptCommand::Tap:
            if (phase_ == 0) {
                d.touchBeganAt(c.a);
                phase_ = 1;
            } else {
                d.touchEndedAt(c.a);
                phase_ = 0;
                ++index_;
            }
            return;
        case ScriptCommand::Drag: {
            if (phase_ == 0) {
                d.touchBeganAt(c.a);
                dragFrames_ = std::max(1, static_cast<int>(std::lround(c.seconds / frameSeconds)));
                phase_ = 1;
            } else if (phase_ <= dragFrames_) {
                const float t = float(phase_) / float(dragFrames_);
                d.touchMovedTo({c.a.x + (c.b.x - c.a.x) * t, c.a.y + (c.b.y - c.a.y) * t});
                ++phase_;
            } else {
                d.touchEndedAt(c.b);
                phase_ = 0;
                ++index_;
            }
            return;
        }
        }
    }
}

void ScriptRecorder::start(Size window) {
    text_.clear();
    framesSinceInput_ = 0;
    anyInput_ = false;
    input("resize " + std::to_string(std::lround(window.width)) + " " +
          std::to_string(std::lround(window.height)));
}

void ScriptRecorder::frame() {
    ++framesSinceInput_;
}

namespace {
// The wait that stands for `frames` frames after an input, whose own replayed frame covers one of them.
std::string waitLine(int frames, bool afterInput) {
    const int owed = frames - (afterInput ? 1 : 0);
    if (owed <= 0) return "";
    char wait[64];
    std::snprintf(wait, sizeof wait, "wait %.6f\n", owed / 60.0);
    return wait;
}
} // namespace

void ScriptRecorder::input(const std::string& line) {
    text_ += waitLine(framesSinceInput_, anyInput_) + line + "\n";
    framesSinceInput_ = 0;
    anyInput_ = true;
}

std::string ScriptRecorder::text() const {
    // The frames after the last input too, so that the replay lasts as long as the run did.
    return text_ + waitLine(framesSinceInput_, anyInput_);
}

bool ScriptRecorder::save(const std::string& path) const {
    std::ofstream out(path);
    out << text();
    return bool(out);
}

} // namespace engine
