#include "engine/particles/plist.h"

#include "harness/binary_plist_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

using namespace engine;

namespace {

const char* const kFixture = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<!-- written by hand; a comment may sit anywhere between elements -->
<dict>
    <key>name</key>
    <string>Rose &amp; Jasmine &lt;3&gt; &quot;x&quot; &apos;y&apos; &#65;&#x263A;</string>
    <key>count</key>
    <integer>-42</integer>
    <key>scale</key>
    <real> 0.25 </real>
    <key>on</key><true/>
    <key>off</key><false/>
    <key>when</key><date>2024-01-02T03:04:05Z</date>
    <key>blob</key><data>
        aGVs
        bG8=
    </data>
    <key>empty</key><string/>
    <key>raw</key><string><![CDATA[a <b> & c]]></string>
    <key>layers</key>
    <array>
        <dict>
            <key>z</key><integer>3</integer>
            <key>tags</key><array><string>one</string><!-- inside --><string>two</string></array>
        </dict>
        <array/>
        <real>1e3</real>
    </array>
</dict>
</plist>
)";

TEST(Plist, ReadsEveryKindAndNesting) {
    const PlistResult r = parsePlist(kFixture);
    ASSERT_TRUE(r.ok) << r.error;
    const PlistValue& root = r.root;
    ASSERT_EQ(root.kind, PlistKind::Dict);
    ASSERT_EQ(root.dict.size(), 10u);
    EXPECT_EQ(root.dict[0].key, "name"); // file order is kept

    EXPECT_EQ(root.find("name")->string, "Rose & Jasmine <3> \"x\" 'y' A\xE2\x98\xBA");
    EXPECT_EQ(root.find("count")->kind, PlistKind::Integer);
    EXPECT_EQ(root.find("count")->number, -42);
    EXPECT_EQ(root.find("scale")->kind, PlistKind::Real);
    EXPECT_EQ(root.find("scale")->number, 0.25);
    EXPECT_EQ(root.find("on")->kind, PlistKind::Bool);
    EXPECT_EQ(root.find("on")->number, 1);
    EXPECT_EQ(root.find("off")->number, 0);
    EXPECT_EQ(root.find("when")->kind, PlistKind::Date);
    EXPECT_EQ(root.find("when")->string, "2024-01-02T03:04:05Z");
    EXPECT_EQ(root.find("blob")->kind, PlistKind::Data);
    EXPECT_EQ(root.find("blob")->string, "hello");
    EXPECT_EQ(root.find("empty")->kind, PlistKind::String);
    EXPECT_EQ(root.find("empty")->string, "");
    EXPECT_EQ(root.find("raw")->string, "a <b> & c");
    EXPECT_EQ(root.find("missing"), nullptr);

    const PlistValue* layers = root.find("layers");
    ASSERT_NE(layers, nullptr);
    ASSERT_EQ(layers->kind, PlistKind::Array);
    ASSERT_EQ(layers->array.size(), 3u);
    const PlistValue& inner = layers->array[0];
    ASSERT_EQ(inner.kind, PlistKind::Dict);
    EXPECT_EQ(inner.find("z")->number, 3);
    const PlistValue* tags = inner.find("tags");
    ASSERT_EQ(tags->array.size(), 2u);
    EXPECT_EQ(tags->array[1].string, "two");
    EXPECT_EQ(layers->array[1].kind, PlistKind::Array);
    EXPECT_TRUE(layers->array[1].array.empty());
    EXPECT_EQ(layers->array[2].number, 1000);
}

TEST(Plist, LaterDuplicateKeyWinsAndBareTopValueIsAccepted) {
    const PlistResult r =
        parsePlist("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.root.find("a")->number, 2);
}

TEST(Plist, MalformedInputFailsWithAnEmptyRoot) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"empty", ""},
        {"whitespace and a comment only", "  \n<!-- nothing -->\n"},
        {"unclosed dict", "<plist><dict><key>a</key><integer>1</integer>"},
        {"unclosed string", "<plist><string>abc"},
        {"unclosed start tag", "<plist><dict"},
        {"wrong nesting", "<plist><dict><key>a</key><array><string>x</dict></array></plist>"},
        {"mismatched end tag", "<plist><string>x</strin></plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>"},
        {"value without key", "<plist><dict><string>a</string></dict></plist>"},
        {"two keys in a row", "<plist><dict><key>a</key><key>b</key><string>x</string></dict></plist>"},
        {"key in array", "<plist><array><key>a</key></array></plist>"},
        {"key as the top value", "<plist><key>a</key></plist>"},
        {"unknown element", "<plist><dict><key>a</key><float>1</float></dict></plist>"},
        {"element inside a string", "<plist><string>a<b/>c</string></plist>"},
        {"text inside a dict", "<plist><dict>stray<key>a</key><true/></dict></plist>"},
        {"unknown entity", "<plist><string>&nbsp;</string></plist>"},
        {"bare ampersand", "<plist><string>a & b</string></plist>"},
        {"numeric entity out of range", "<plist><string>&#x110000;</string></plist>"},
        {"surrogate entity", "<plist><string>&#xD800;</string></plist>"},
        {"nul entity", "<plist><string>&#0;</string></plist>"},
        {"unclosed comment", "<plist><!-- <dict/></plist>"},
        {"unclosed CDATA", "<plist><string><![CDATA[abc</string></plist>"},
        {"not a number", "<plist><integer>12abc</integer></plist>"},
        {"bad base64 data", "<plist><data>aGVs*G8=</data></plist>"},
        {"text inside true", "<plist><true>yes</true></plist>"},
        {"empty plist", "<plist></plist>"},
        {"self-closed plist", "<plist/>"},
        {"two top values", "<plist><true/><false/></plist>"},
        {"content after the document", "<plist><true/></plist><true/>"},
        {"not xml at all", "maxParticles = 10"},
    };
    for (const auto& c : cases) {
        const PlistResult r = parsePlist(c.text);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.root.kind, PlistKind::None) << c.what;
        EXPECT_TRUE(r.root.dict.empty() && r.root.array.empty()) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
}

TEST(Plist, EveryTruncationOfAValidFileFails) {
    // A file cut short anywhere (a partial download, a full disk) must never read as a smaller valid one.
    const std::string full = kFixture;
    const size_t end = full.rfind("</plist>") + 8;
    ASSERT_TRUE(parsePlist(full.substr(0, end)).ok);
    for (size_t n = 0; n < end; ++n) {
        EXPECT_FALSE(parsePlist(full.substr(0, n)).ok) << "prefix of " << n << " bytes";
    }
}

std::string nested(int depth, const char* open, const char* close) {
    std::string s = "<plist>";
    for (int i = 0; i < depth; ++i) s += open;
    for (int i = 0; i < depth; ++i) s += close;
    return s + "</plist>";
}

TEST(Plist, NestingIsBounded) {
    EXPECT_TRUE(parsePlist(nested(kPlistMaxDepth, "<array>", "</array>")).ok);
    EXPECT_FALSE(parsePlist(nested(kPlistMaxDepth + 1, "<array>", "</array>")).ok);
    EXPECT_FALSE(parsePlist(nested(kPlistMaxDepth + 1, "<dict><key>k</key>", "</dict>")).ok);
    // Far past the limit: refused quickly, without running out of stack.
    EXPECT_FALSE(parsePlist(nested(200000, "<array>", "</array>")).ok);
    EXPECT_FALSE(parsePlist(nested(200000, "<array>", "")).ok);
}

// kFixture without its comments, written as a binary list by Python's plistlib (keys in file order).
const char kBinaryFixture[] =
    "\x62\x70\x6c\x69\x73\x74\x30\x30\xda\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f"
    "\x10\x11\x12\x13\x14\x54\x6e\x61\x6d\x65\x55\x63\x6f\x75\x6e\x74\x55\x73\x63\x61\x6c\x65\x52\x6f"
    "\x6e\x53\x6f\x66\x66\x54\x77\x68\x65\x6e\x54\x62\x6c\x6f\x62\x55\x65\x6d\x70\x74\x79\x53\x72\x61"
    "\x77\x56\x6c\x61\x79\x65\x72\x73\x6f\x10\x1d\x00\x52\x00\x6f\x00\x73\x00\x65\x00\x20\x00\x26\x00"
    "\x20\x00\x4a\x00\x61\x00\x73\x00\x6d\x00\x69\x00\x6e\x00\x65\x00\x20\x00\x3c\x00\x33\x00\x3e\x00"
    "\x20\x00\x22\x00\x78\x00\x22\x00\x20\x00\x27\x00\x79\x00\x27\x00\x20\x00\x41\x26\x3a\x13\xff\xff"
    "\xff\xff\xff\xff\xff\xd6\x23\x3f\xd0\x00\x00\x00\x00\x00\x00\x09\x08\x33\x41\xc5\xa1\xda\x52\x80"
    "\x00\x00\x45\x68\x65\x6c\x6c\x6f\x50\x59\x61\x20\x3c\x62\x3e\x20\x26\x20\x63\xa3\x15\x1c\x1d\xd2"
    "\x16\x17\x18\x19\x51\x7a\x54\x74\x61\x67\x73\x10\x03\xa2\x1a\x1b\x53\x6f\x6e\x65\x53\x74\x77\x6f"
    "\xa0\x23\x40\x8f\x40\x00\x00\x00\x00\x00\x08\x1d\x22\x28\x2e\x31\x35\x3a\x3f\x45\x49\x50\x8d\x96"
    "\x9f\xa0\xa1\xaa\xb0\xb1\xbb\xbf\xc4\xc6\xcb\xcd\xd0\xd4\xd8\xd9\x00\x00\x00\x00\x00\x00\x01\x01"
    "\x00\x00\x00\x00\x00\x00\x00\x1e\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xe2";
const std::string_view kBinary(kBinaryFixture, sizeof kBinaryFixture - 1);

void expectSameTree(const PlistValue& got, const PlistValue& want, const std::string& at) {
    ASSERT_EQ(got.kind, want.kind) << at;
    EXPECT_EQ(got.number, want.number) << at;
    EXPECT_EQ(got.string, want.string) << at;
    ASSERT_EQ(got.array.size(), want.array.size()) << at;
    for (size_t i = 0; i < want.array.size(); ++i)
        expectSameTree(got.array[i], want.array[i], at + "[" + std::to_string(i) + "]");
    ASSERT_EQ(got.dict.size(), want.dict.size()) << at;
    for (size_t i = 0; i < want.dict.size(); ++i) {
        EXPECT_EQ(got.dict[i].key, want.dict[i].key) << at;
        expectSameTree(got.dict[i].value, want.dict[i].value, at + "." + want.dict[i].key);
    }
}

TEST(Plist, BinaryAndUtf16ListsReadIntoTheTreeOfTheirXmlForm) {
    const PlistResult xml = parsePlist(kFixture);
    ASSERT_TRUE(xml.ok) << xml.error;
    const std::string utf8 = std::string(kFixture);
    PlistValue undated = xml.root; // the test's own writer writes no dates
    std::erase_if(undated.dict, [](const PlistEntry& e) { return e.value.kind == PlistKind::Date; });
    const struct {
        const char* what;
        std::string text;
        const PlistValue& tree;
    } cases[] = {
        {"binary, by Python's plistlib", std::string(kBinary), xml.root},
        {"binary, every value its own object", testing_support::writeBinaryPlist(undated), undated},
        {"UTF-16, little-endian", testing_support::utf16Text(utf8, false), xml.root},
        {"UTF-16, big-endian", testing_support::utf16Text(utf8, true), xml.root},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlistResult r = parsePlist(c.text);
        ASSERT_TRUE(r.ok) << r.error;
        expectSameTree(r.root, c.tree, "root");
    }
}

// A binary list laid out by hand: a header, `objects` in order, one-byte offsets and references; the
// first object is the top one unless `top` says otherwise.
std::string bplist(const std::vector<std::string>& objects, uint8_t top = 0) {
    std::string out = "bplist00", table;
    for (const std::string& o : objects) {
        table += char(out.size());
        out += o;
    }
    const size_t tableOffset = out.size();
    out += table;
    out += std::string(6, '\0') + "\x01\x01";
    out += std::string(7, '\0') + char(objects.size());
    out += std::string(7, '\0') + char(top);
    out += std::string(7, '\0') + char(tableOffset);
    return out;
}

TEST(Plist, BinaryObjectsOfEveryForm) {
    const std::string twenty = std::string("\xAF\x10\x14", 3) + std::string(20, '\x01');
    const struct {
        const char* what;
        std::vector<std::string> objects;
        PlistKind kind;
        double number;
        const char* string;
    } cases[] = {
        {"one-byte integer", {std::string("\x10\xFF", 2)}, PlistKind::Integer, 255, ""},
        {"two-byte integer", {std::string("\x11\x01\x00", 3)}, PlistKind::Integer, 256, ""},
        {"negative eight-byte integer",
         {std::string("\x13\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE", 9)},
         PlistKind::Integer,
         -2,
         ""},
        {"sixteen-byte integer past the signed range",
         {std::string("\x14", 1) + std::string(8, '\0') + std::string(8, '\xFF')},
         PlistKind::Integer,
         18446744073709551615.0,
         ""},
        {"four-byte real", {std::string("\x22\x3F\xC0\x00\x00", 5)}, PlistKind::Real, 1.5, ""},
        {"eight-byte real",
         {std::string("\x23\xC0\x04\x00\x00\x00\x00\x00\x00", 9)},
         PlistKind::Real,
         -2.5,
         ""},
        {"false", {"\x08"}, PlistKind::Bool, 0, ""},
        {"true", {"\x09"}, PlistKind::Bool, 1, ""},
        {"the date epoch",
         {std::string("\x33", 1) + std::string(8, '\0')},
         PlistKind::Date,
         0,
         "2001-01-01T00:00:00Z"},
        {"a date before the epoch",
         {std::string("\x33\xBF\xF0\x00\x00\x00\x00\x00\x00", 9)},
         PlistKind::Date,
         0,
         "2000-12-31T23:59:59Z"},
        {"a leap day",
         {std::string("\x33\x41\xC5\xC8\x00\x40\x00\x00\x00", 9)},
         PlistKind::Date,
         0,
         "2024-02-29T00:00:00Z"},
        {"data with a zero byte", {std::string("\x43\x00\x01\x02", 4)}, PlistKind::Data, 0, "\x00\x01\x02"},
        {"ASCII text", {"\x52hi"}, PlistKind::String, 0, "hi"},
        {"a byte above ASCII, read as Latin-1",
         {std::string("\x51\xE9", 2)},
         PlistKind::String,
         0,
         "\xC3\xA9"},
        {"UTF-16 with a surrogate pair",
         {std::string("\x63\x00\x41\xD8\x3D\xDE\x00", 7)},
         PlistKind::String,
         0,
         "A\xF0\x9F\x98\x80"},
        {"UTF-16 with a lone surrogate",
         {std::string("\x62\xD8\x00\x00\x42", 5)},
         PlistKind::String,
         0,
         "\xEF\xBF\xBD"
         "B"},
        {"an array of twenty, its count after the marker", {twenty, "\x09"}, PlistKind::Array, 0, ""},
        {"an empty dict", {"\xD0"}, PlistKind::Dict, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PlistResult r = parsePlist(bplist(c.objects));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.root.kind, c.kind);
        EXPECT_EQ(r.root.number, c.number);
        EXPECT_EQ(r.root.string,
                  std::string(c.string, std::strlen(c.string) + (c.kind == PlistKind::Data ? 3 : 0)));
    }
    const PlistResult array = parsePlist(bplist({twenty, "\x09"}));
    ASSERT_EQ(array.root.array.size(), 20u);
    EXPECT_EQ(array.root.array[19].number, 1);
    // A dict: its key references, then its value references; the top object need not come first.
    const PlistResult dict = parsePlist(bplist({"\x51k", "\x10\x07", std::string("\xD1\x00\x01", 3)}, 2));
    ASSERT_TRUE(dict.ok) << dict.error;
    ASSERT_NE(dict.root.find("k"), nullptr);
    EXPECT_EQ(dict.root.find("k")->number, 7);
}

TEST(Plist, MalformedBinaryListsFailWithAnEmptyRoot) {
    std::string badOffsetSize = bplist({"\x09"});
    badOffsetSize[badOffsetSize.size() - 26] = 0;
    std::string wideRefs = bplist({"\x09"});
    wideRefs[wideRefs.size() - 25] = 9;
    std::string pastTable = bplist({"\x09"});
    pastTable.back() = char(0xF0);
    std::string manyObjects = bplist({"\x09"});
    manyObjects[manyObjects.size() - 17] = char(0x7F);
    std::string offsetIntoHeader = bplist({"\x09"});
    offsetIntoHeader[9] = 3; // the offset table's one entry
    std::string offsetIntoTable = bplist({"\x09"});
    offsetIntoTable[9] = 9;
    // Each array refers to the next one twice: 40 objects unfold into 2^40 values.
    std::vector<std::string> doubling;
    for (int i = 0; i < 40; ++i) doubling.push_back(std::string("\xA2", 1) + char(i + 1) + char(i + 1));
    doubling.push_back("\x09");
    // Arrays each holding the next, the innermost empty: as deep as XML's limit allows, and one more.
    auto nestedArrays = [](int depth) {
        std::vector<std::string> objects;
        for (int i = 0; i + 1 < depth; ++i) objects.push_back(std::string("\xA1", 1) + char(i + 1));
        objects.push_back("\xA0");
        return bplist(objects);
    };
    ASSERT_TRUE(parsePlist(nestedArrays(kPlistMaxDepth)).ok) << "nesting to the limit is read, as in XML";

    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"the header alone", "bplist00"},
        {"a header and a short trailer", "bplist00" + std::string(20, '\0')},
        {"offsets of no bytes", badOffsetSize},
        {"references of nine bytes", wideRefs},
        {"an offset table past the end", pastTable},
        {"more objects than the table holds", manyObjects},
        {"the top object past the table", bplist({"\x09"}, 1)},
        {"an object inside the header", offsetIntoHeader},
        {"an object inside the offset table", offsetIntoTable},
        {"a reference past the table", bplist({"\xA1\x05"})},
        {"text longer than the objects", bplist({"\x5Ehi"})},
        {"UTF-16 longer than the objects", bplist({std::string("\x6E\x00h", 3)})},
        {"a count whose integer runs past the objects", bplist({std::string("\x5F\x13\x00", 3)})},
        {"a count that is not an integer", bplist({"\x5F\x22"})},
        {"an array longer than the objects", bplist({std::string("\xAE\x00", 2)})},
        {"a dict key that is not text", bplist({"\xD1\x01\x01", "\x10\x01"})},
        {"an integer of 32 bytes", bplist({std::string("\x15", 1) + std::string(32, '\0')})},
        {"an integer beyond 64 bits", bplist({std::string("\x14\x01", 2) + std::string(15, '\0')})},
        {"a two-byte real", bplist({std::string("\x21\x00\x00", 3)})},
        {"a date of no finite time", bplist({std::string("\x33\x7F\xF0\x00\x00\x00\x00\x00\x00", 9)})},
        {"null", bplist({std::string("\x00", 1)})},
        {"a uid", bplist({"\x80\x01"})},
        {"a set", bplist({"\xC0"})},
        {"an array holding itself", bplist({std::string("\xA1\x00", 2)})},
        {"nesting past the limit", nestedArrays(kPlistMaxDepth + 1)},
        {"shared objects unfolding past the limit", bplist(doubling)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const PlistResult r = parsePlist(c.data);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.root.kind, PlistKind::None);
        EXPECT_TRUE(r.root.dict.empty() && r.root.array.empty() && r.root.string.empty());
        EXPECT_FALSE(r.error.empty());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
    // Cut short anywhere, the file fails: its trailer is what tells where everything is.
    for (size_t n = 0; n < kBinary.size(); ++n)
        EXPECT_FALSE(parsePlist(kBinary.substr(0, n)).ok) << "prefix of " << n << " bytes";
    EXPECT_FALSE(parsePlist(testing_support::utf16Text("<plist><true/></plist>", false) + "x").ok)
        << "UTF-16 of an odd number of bytes";
}

TEST(Base64, DecodesAndRejects) {
    const struct {
        const char* text;
        bool ok;
        const char* bytes;
    } cases[] = {
        {"", true, ""},
        {"Zg==", true, "f"},
        {"Zm8=", true, "fo"},
        {"Zm9v", true, "foo"},
        {"Zm9vYg", true, "foob"}, // padding left out
        {" Zm\n9v\r\n\tYmFy ", true, "foobar"},
        {"+/+/", true, "\xFB\xFF\xBF"},
        {"Z", false, ""},
        {"Zg=", false, ""},
        {"Zm9v=", false, ""},
        {"Zg===", false, ""},
        {"Zg==Zg==", false, ""},
        {"Zm9*", false, ""},
        {"Zm9v-_", false, ""}, // the URL-safe alphabet is not this format's
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_EQ(decodeBase64(c.text, out), c.ok) << c.text;
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
    }
}

} // namespace
