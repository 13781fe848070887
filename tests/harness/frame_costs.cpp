#include "harness/frame_costs.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <map>
#include <sstream>

namespace testing_support {

std::vector<FrameCost> frameCosts(const std::string& trace) {
    std::vector<FrameCost> frames;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"ev\":\"frame\"") == std::string::npos) continue;
        rapidjson::Document d;
        d.Parse(line.c_str());
        if (d.HasParseError() || !d.IsObject() || !d.HasMember("scene") || !d.HasMember("calls")) {
            ADD_FAILURE() << "a frame line that does not read: " << line;
            continue;
        }
        FrameCost f;
        f.t = d["t"].GetDouble();
        f.scene = d["scene"].GetString();
        f.drawCalls = d["calls"].GetInt();
        f.mainThreadDecodes = d["decodes"].GetInt();
        const size_t at = line.find("\"breaks\":");
        f.breaks = line.substr(at + 9, line.find('}', at) - at - 8);
        frames.push_back(std::move(f));
    }
    return frames;
}

int drawCallCap(const std::string& scene) {
    if (scene == "MakeupView") return 20;
    if (scene == "DressupView") return 15;
    return 12;
}

void expectDrawCallsWithinCaps(const ScriptRun& run) {
    const std::vector<FrameCost> frames = frameCosts(run.trace());
    ASSERT_FALSE(frames.empty()) << "the run traced no frames (--trace-frames)";
    struct Tally {
        int frames = 0, over = 0;
        const FrameCost* worst = nullptr;
    };
    std::map<std::string, Tally> scenes;
    for (const FrameCost& f : frames) {
        Tally& s = scenes[f.scene];
        ++s.frames;
        s.over += f.drawCalls > drawCallCap(f.scene);
        if (!s.worst || f.drawCalls > s.worst->drawCalls) s.worst = &f;
    }
    for (const auto& [scene, s] : scenes) {
        const int cap = drawCallCap(scene);
        const std::string worst = "the most, " + std::to_string(s.worst->drawCalls) + " draw calls, at t " +
                                  std::to_string(s.worst->t) + " with batch breaks " + s.worst->breaks;
        EXPECT_LE(s.over * 20, s.frames) << scene << ": " << s.over << " of " << s.frames
                                         << " frames over the cap of " << cap << "; " << worst;
        EXPECT_LE(s.worst->drawCalls * 2, cap * 3)
            << scene << ": over 1.5 times the cap of " << cap << "; " << worst;
    }
}

} // namespace testing_support
