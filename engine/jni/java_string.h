// UTF-8 to the UTF-16 a Java string holds. JNI's own NewStringUTF takes "modified UTF-8", in which a
// character outside the Basic Multilingual Plane is two 3-byte surrogates, so a standard 4-byte sequence
// (an emoji in a file name) would arrive mangled; NewString over this conversion does not.
#pragma once

#include <string>
#include <string_view>

namespace engine::jni {

// Malformed input (a stray continuation byte, a truncated or overlong sequence, an encoded surrogate, a
// value above U+10FFFF) becomes U+FFFD, one per bad byte or cut-short sequence; nothing is dropped.
std::u16string utf16FromUtf8(std::string_view utf8);

} // namespace engine::jni
