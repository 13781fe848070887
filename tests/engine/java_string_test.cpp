// UTF-8 into the UTF-16 of a Java string: characters of every length, and malformed input.
#include <gtest/gtest.h>

#include "engine/jni/java_string.h"

TEST(JavaString, Utf8BecomesUtf16WithSurrogatePairsAndMalformedBytesReplaced) {
    const struct {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"empty", "", u""},
        {"ASCII", "/data/screenshot1.png", u"/data/screenshot1.png"},
        {"two and three bytes", "ğ写", u"\u011f\u5199"},
        {"four bytes: a surrogate pair", "a\xF0\x9F\x93\xB7z", u"a\xD83D\xDCF7z"},
        {"the last character", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
        {"a NUL inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"a stray continuation byte", "a\x80z", u"a\xFFFDz"},
        {"a sequence cut short", "a\xE5\x86z", u"a\xFFFDz"},
        {"cut short at the end", "a\xF0\x9F", u"a\xFFFD"},
        {"an overlong NUL", "\xC0\x80", u"\xFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\xFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD"},
        {"a byte UTF-8 never uses", "\xFF", u"\xFFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::jni::utf16FromUtf8(c.utf8), c.utf16);
    }
}
