#include "harness/script_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// Runs `command` under /bin/sh with `launch` applied; the wait status, and the peak resident set of the
// shell and what it ran (the kernel keeps the largest of a process and its waited-for descendants).
int runShell(const std::string& command, const Launch& launch, long& peakKiB) {
    // Everything the child needs is made before fork: the test process may have threads.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const auto& [name, value] : launch.environment) replaced |= entry.rfind(name + "=", 0) == 0;
        if (!replaced) environment.push_back(entry);
    }
    for (const auto& [name, value] : launch.environment) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    const rlimit stack{launch.stackBytes, launch.stackBytes};

    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (launch.stackBytes && ::setrlimit(RLIMIT_STACK, &stack) != 0) ::_exit(126);
        ::execve("/bin/sh", const_cast<char**>(argv), envp.data());
        ::_exit(127);
    }
    int status = -1;
    rusage usage{};
    while (::wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) return -1;
    }
    peakKiB = usage.ru_maxrss;
    return status;
}

} // namespace

ScriptRun::ScriptRun(const std::string& script, int seed, const std::string& flags, const Launch& launch) {
    static std::atomic<int> runs{0};
    dir_ = fs::temp_directory_path() /
           ("zirvalo-run-" + std::to_string(::getpid()) + "-" + std::to_string(runs++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    command_ = "cd '" + dir_.string() + "' && '" + std::string(ZIRVALO_BINARY_DIR) +
               "/zirvalo' --headless --fixed-step --size 768x1024 --seed " + std::to_string(seed) + " " +
               flags + " --writable-dir '" + (dir_ / "data").string() + "' --script '" +
               (script.rfind('/', 0) == 0 ? script : std::string(ZIRVALO_SOURCE_DIR) + "/" + script) +
               "' --trace trace.jsonl 2>stderr.txt";
    status_ = runShell(command_, launch, peakKiB_);
    std::stringstream all;
    all << std::ifstream(dir_ / "trace.jsonl").rdbuf();
    trace_ = all.str();
    std::stringstream errors;
    errors << std::ifstream(dir_ / "stderr.txt").rdbuf();
    stderr_ = errors.str();
}

ScriptRun::~ScriptRun() {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

size_t ScriptRun::scene(const std::string& name, size_t from) const {
    return trace_.find("\"ev\":\"scene\",\"name\":\"" + name + "\"", from);
}

size_t ScriptRun::sound(const std::string& file, size_t from) const {
    return trace_.find("\"file\":\"" + file + "\"", from);
}

size_t ScriptRun::count(const std::string& text, size_t from) const {
    size_t n = 0;
    for (size_t at = trace_.find(text, from); at != std::string::npos; at = trace_.find(text, at + 1)) ++n;
    return n;
}

engine::Image ScriptRun::shot(const std::string& file) const {
    return engine::loadImageFile((dir_ / file).string());
}

} // namespace testing_support
