#include "engine/trace.h"

#include <cstdio>
#include <sstream>

#include "engine/director.h"

namespace engine::trace {

namespace {
FILE* out = nullptr;
std::function<void(const std::string&)> listenerFn;

void emit(const std::string& body) {
    if (!out && !listenerFn) return;
    std::ostringstream line;
    line.precision(6);
    line << "{\"t\":" << std::fixed << (Director::exists() ? Director::instance().totalTime() : 0.0) << ","
         << body << "}";
    const std::string text = line.str();
    if (out) {
        std::fprintf(out, "%s\n", text.c_str());
        std::fflush(out);
    }
    if (listenerFn) listenerFn(text);
}
} // namespace

bool open(const std::string& path) {
    close();
    out = std::fopen(path.c_str(), "w");
    return out != nullptr;
}

void close() {
    if (out) std::fclose(out);
    out = nullptr;
}

void setListener(std::function<void(const std::string&)> listener) {
    listenerFn = std::move(listener);
}
bool active() {
    return out || listenerFn;
}

std::string jsonString(const std::string& s) {
    std::string r = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"':
            r += "\\\"";
            break;
        case '\\':
            r += "\\\\";
            break;
        case '\n':
            r += "\\n";
            break;
        case '\r':
            r += "\\r";
            break;
        case '\t':
            r += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                r += buf;
            } else {
                r += static_cast<char>(c);
            }
        }
    }
    return r + "\"";
}

void scene(const std::string& name) {
    emit("\"ev\":\"scene\",\"name\":" + jsonString(name));
}
void sound(const std::string& f, bool loop) {
    emit("\"ev\":\"sound\",\"file\":" + jsonString(f) + ",\"loop\":" + (loop ? "true" : "false"));
}
void music(const std::string& f) {
    emit("\"ev\":\"music\",\"file\":" + jsonString(f));
}
void volume(float v) {
    std::ostringstream s;
    s << v;
    emit("\"ev\":\"volume\",\"value\":" + s.str());
}
void host(const std::string& call, const std::vector<std::string>& args) {
    std::string a = "[";
    for (size_t i = 0; i < args.size(); ++i) a += (i ? "," : "") + jsonString(args[i]);
    emit("\"ev\":\"host\",\"call\":" + jsonString(call) + ",\"args\":" + a + "]");
}
void link(const std::string& url) {
    emit("\"ev\":\"link\",\"url\":" + jsonString(url));
}
void file(const std::string& path) {
    emit("\"ev\":\"file\",\"path\":" + jsonString(path));
}

void missing(const std::string& f) {
    emit("\"ev\":\"missing\",\"file\":" + jsonString(f));
}

void glContext(int lostSoFar) {
    emit("\"ev\":\"gl-context\",\"restored\":" + std::to_string(lostSoFar));
}

} // namespace engine::trace
