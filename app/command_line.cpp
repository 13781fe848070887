#include "app/command_line.h"

#include "app/settings.h"
#include "engine/flags.h"
#include "shell/scene_id.h"

namespace {
constexpr int kLastScene = kSceneCount - 1;
}

bool parseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
    std::vector<char*> engineArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            out.help = true;
            return true;
        }
        if (flag == "--version") {
            out.version = true;
            return true;
        }
        const bool isSetting = isSettingFlag(flag);
        if (!isSetting && flag != "--start-level") {
            // The engine's flag, and its value if it takes one: the engine reads both.
            engineArgs.push_back(argv[i]);
            continue;
        }
        std::string value;
        if (!engine::takeFlagValue(argc, argv, i, value, error)) return false;
        if (isSetting) {
            if (error = settingFlagProblem(flag, value); !error.empty()) return false;
            out.settings.emplace_back(flag, value);
            continue;
        }
        uint64_t level = 0;
        if (!engine::parseDecimal(value, kLastScene, level)) {
            error = "--start-level wants a scene number from 0 to " + std::to_string(kLastScene) + ", got " +
                    value;
            return false;
        }
        out.startLevel = static_cast<int>(level);
    }
    return engine::parseLaunchOptions(static_cast<int>(engineArgs.size()), engineArgs.data(), out.launch,
                                      error);
}

std::string commandLineUsage() {
    return std::string("Usage: zirvalo [FLAG]...\n"
                       "A touch-driven makeover game: one bride's wedding day in six levels.\n"
                       "\n") +
           engine::launchOptionsUsage() +
           "  --start-level N       for development: the first loading screen opens scene N (0 home,\n"
           "                        1 to 6 the levels, 7 the level screen)\n"
           "  --store-link URL      the store page (rate and share)\n"
           "  --more-games-link URL the page more games opens (default: the store page)\n"
           "  --host-class PATH     the host activity's class path\n"
           "  --promo-endpoint URL  the promotion server (scheme and host)\n"
           "  --probe-url URL       the connectivity probe's address\n"
           "  --java-class-path DIR reach the host class through JNI, in a JVM with DIR as its class path\n"
           "  --help                print this and exit\n"
           "  --version             print the version and exit\n"
           "\n"
           "Settings are read from $XDG_CONFIG_HOME/zirvalo/settings.conf (else "
           "~/.config/zirvalo/settings.conf)\n"
           "as \"key = value\" lines (store-link, more-games-link, host-class, promo-endpoint, probe-url,\n"
           "java-class-path); "
           "the flags override them.\n"
           "Keys: the left mouse button is the finger; Escape or Backspace is the back key;\n"
           "F11 or Alt+Enter toggles full screen.\n";
}
