// Trace: one JSON object a line describing what the game did, for scripted runs and their checks.
//
//   {"t":1.25,"ev":"scene","name":"HelloWorld"}
//   {"t":2.00,"ev":"sound","file":"tapbutton.mp3","loop":false}
//   {"t":0.00,"ev":"music","file":"SouthIndianMusic.mp3"}    {"t":0,"ev":"volume","value":0.4}
//   {"t":3.10,"ev":"host","call":"showPopupAds","args":[]}   {"t":4,"ev":"link","url":"https://..."}
//   {"t":5.00,"ev":"file","path":"/.../screenshot1.png"}
//   {"t":5.00,"ev":"missing","file":"no_such.png"}   an asset that could not be loaded (once per file)
//   {"t":6.00,"ev":"gl-context","restored":1}      a lost GL context was made again (the count so far)
// "t" is game time in seconds since launch. Off unless a file is opened; tests may also listen.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

namespace trace {
bool open(const std::string& path); // false when the file cannot be written (the caller says so)
void close();
// Every traced line also goes to the listener, if any (tests).
void setListener(std::function<void(const std::string& jsonLine)> listener);
bool active();

void scene(const std::string& className);
void sound(const std::string& file, bool loop);
void music(const std::string& file);
void volume(float value);
void host(const std::string& call, const std::vector<std::string>& args);
void link(const std::string& url);
void file(const std::string& path);
void missing(const std::string& file);
void glContext(int lostSoFar);

std::string jsonString(const std::string& s); // quoted and escaped
} // namespace trace

} // namespace engine
