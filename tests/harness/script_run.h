// The game binary played headless from a script kept in the source tree: at 768 x 1024 with a fixed
// step and a given seed, in a fresh temporary directory of its own, where the script's shots land (the
// run's writable files go under data/). The run happens in the constructor; the directory goes with the
// object.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/image.h"

namespace testing_support {

// What the binary starts with besides its flags.
struct Launch {
    std::vector<std::pair<std::string, std::string>> environment; // set (or replaced) for the run
    size_t stackBytes = 0; // the main thread's stack limit (and so every thread's default), 0: as inherited
};

class ScriptRun {
  public:
    // `script` is relative to the source tree (or an absolute path); `flags` go on the command line as
    // they are, after the harness's own, so a `--size` there replaces 768 x 1024.
    ScriptRun(const std::string& script, int seed, const std::string& flags = "", const Launch& launch = {});
    ~ScriptRun();
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    bool succeeded() const { return status_ == 0; }
    const std::string& command() const { return command_; }
    const std::string& trace() const { return trace_; }
    const std::string& errors() const { return stderr_; } // what the binary wrote on stderr
    long peakMemoryKiB() const { return peakKiB_; }       // the binary's largest resident set
    const std::filesystem::path& dir() const { return dir_; }

    // Where the trace next holds, at or after `from`, a scene's start, a sound's file or any text;
    // std::string::npos when it does not.
    size_t scene(const std::string& name, size_t from = 0) const;
    size_t sound(const std::string& file, size_t from = 0) const;
    size_t find(const std::string& text, size_t from = 0) const { return trace_.find(text, from); }
    // How often the text stands in the trace from `from` on.
    size_t count(const std::string& text, size_t from = 0) const;
    // A picture the run wrote into its directory (empty when there is none).
    engine::Image shot(const std::string& file) const;

  private:
    std::filesystem::path dir_;
    std::string command_;
    int status_ = -1;
    long peakKiB_ = 0;
    std::string trace_;
    std::string stderr_;
};

} // namespace testing_support
