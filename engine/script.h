// Scripted runs: a list of input commands played against the running game, one step at a time.
//
//   wait SECONDS | tap X Y | down X Y | move X Y | up X Y | drag X1 Y1 X2 Y2 SECONDS | key back
//   shot FILE.png | resize W H | background | foreground | quit
// One command a line; '#' starts a comment. X and Y are window pixels, origin top left. Each input
// command takes one frame; `wait` lets game time pass; `drag` moves every frame; `shot` saves the window
// as drawn now without advancing time; `resize` asks for a new window size (the window's resize event
// then applies it, as when the player drags the window's edge); `background` and `foreground` send the
// app's lifecycle events (as Android sends them) and take no frame: while the game is in the background
// the script goes on, its waits pass no game time. Unknown or malformed lines are reported and skipped.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

class Director;

struct ScriptCommand {
    enum Kind {
        Wait,
        Down,
        Move,
        Up,
        Tap,
        Drag,
        KeyBack,
        PlatformKey, // a key pressed and released through SDL's queue, as the keyboard sends it
        Shot,
        Resize,
        Background,
        Foreground,
        ContextLoss,
        Quit
    } kind;
    Vec2 a, b;
    double seconds = 0;
    std::string file;
    int line = 0;
};

// Parses the text; `errors` gets one message per bad line.
std::vector<ScriptCommand> parseScript(const std::string& text, std::vector<std::string>& errors);

class ScriptRunner {
  public:
    explicit ScriptRunner(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
    // Before each frame's step: issues this frame's input (through the director, in window pixels).
    void beforeStep(Director& director, double frameSeconds);
    bool finished() const { return index_ >= commands_.size(); }
    bool quitRequested() const { return quit_; }

  private:
    void takeShot(Director& director, const std::string& file);
    std::vector<ScriptCommand> commands_;
    size_t index_ = 0;
    // progress of the current command
    int phase_ = 0;
    double waited_ = 0;
    int dragFrames_ = 0;
    bool quit_ = false;
};

// Records the input the director receives, in window pixels, as a script that replays it: each input
// command takes one frame when played, so the waits in between are shortened by that frame. The script
// starts with the window's size ("resize W H"), so that a replay in a window of another size taps where
// the recording did.
class ScriptRecorder {
  public:
    void start(Size window);             // the window's size as recording starts, the script's first command
    void frame();                        // a frame has been stepped
    void input(const std::string& line); // "down X Y", "move X Y", "up X Y", "key back", "resize W H"
    std::string text() const;            // the script so far, up to the last frame stepped
    bool save(const std::string& path) const;

  private:
    std::string text_;
    int framesSinceInput_ = 0;
    bool anyInput_ = false;
};

} // namespace engine
