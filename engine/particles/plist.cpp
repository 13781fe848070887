#include "engine/particles/plist.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/number_text.h"
#include "engine/particles/binary_plist.h"

namespace engine {

using plist_reading::appendUtf8;

const PlistValue* PlistValue::find(std::string_view key) const {
    // Later entries win, as a property-list writer would only repeat a key by mistake and the last one
    // is the one a person editing the file by hand most likely meant.
    for (auto it = dict.rbegin(); it != dict.rend(); ++it) {
        if (it->key == key) return &it->value;
    }
    return nullptr;
}

bool decodeBase64(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3 + 3);
    uint32_t acc = 0;
    int bits = 0;
    size_t symbols = 0, padding = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (c == '=') {
            if (++padding > 2) break;
            continue;
        }
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else
            v = -1;
        if (v < 0 || padding > 0) { // a foreign character, or data after the padding
            out.clear();
            return false;
        }
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        ++symbols;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>(acc >> bits));
            acc &= (1u << bits) - 1;
        }
    }
    const bool badLength = symbols % 4 == 1 || padding > 2 || (padding > 0 && (symbols + padding) % 4 != 0);
    if (badLength) {
        out.clear();
        return false;
    }
    return true;
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == ':' || c == '-' || c == '.';
}

// Recursive descent over the text. Every method that can fail returns false after recording the first
// error; callers simply propagate the false, so the first problem found is the one reported.
class Reader {
  public:
    explicit Reader(std::string_view text) : s_(text) {}

    PlistResult run() {
        PlistResult result;
        if (parseDocument(result.root)) {
            result.ok = true;
        } else {
            result.root = PlistValue{};
            result.error = error_;
        }
        return result;
    }

  private:
    std::string_view s_;
    size_t pos_ = 0; // always <= s_.size()
    std::string error_;

    bool fail(const std::string& message) {
        if (error_.empty()) error_ = message + " at offset " + std::to_string(pos_);
        return false;
    }
    bool atEnd() const { return pos_ >= s_.size(); }
    bool startsWith(std::string_view p) const {
        return s_.size() - pos_ >= p.size() && s_.compare(pos_, p.size(), p) == 0;
    }
    bool skipPast(std::string_view terminator, const char* what) {
        const size_t at = s_.find(terminator, pos_);
        if (at == std::string_view::npos) return fail(std::string("unclosed ") + what);
        pos_ = at + terminator.size();
        return true;
    }
    void skipSpace() {
        while (!atEnd() && isSpace(s_[pos_])) ++pos_;
    }

    // Whitespace, comments and processing instructions anywhere between elements; the DOCTYPE only
    // before the top element.
    bool skipMisc(bool prolog) {
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                if (!skipPast("-->", "comment")) return false;
            } else if (startsWith("<?")) {
                if (!skipPast("?>", "processing instruction")) return false;
            } else if (prolog && startsWith("<!DOCTYPE")) {
                if (!skipDoctype()) return false;
            } else {
                return true;
            }
        }
    }

    bool skipDoctype() {
        int brackets = 0; // an internal subset may hold '>' inside [ ... ]
        for (pos_ += 9; !atEnd(); ++pos_) {
            const char c = s_[pos_];
            if (c == '"' || c == '\'') {
                const size_t close = s_.find(c, pos_ + 1);
                if (close == std::string_view::npos) break;
                pos_ = close;
            } else if (c == '[') {
                ++brackets;
            } else if (c == ']') {
                --brackets;
            } else if (c == '>' && brackets <= 0) {
                ++pos_;
                return true;
            }
        }
        return fail("unclosed DOCTYPE");
    }

    // At '<': reads the name and skips any attributes.
    bool readStartTag(std::string& name, bool& selfClosing) {
        ++pos_;
        const size_t start = pos_;
        while (!atEnd() && isNameChar(s_[pos_])) ++pos_;
        if (pos_ == start) return fail("expected an element name");
        name.assign(s_.substr(start, pos_ - start));
        while (!atEnd()) {
            const char c = s_[pos_];
            if (c == '>') {
                ++pos_;
                selfClosing = false;
                return true;
            }
            if (c == '/' && startsWith("/>")) {
                pos_ += 2;
                selfClosing = true;
                return true;
            }
            if (c == '"' || c == '\'') {
                const size_t close = s_.find(c, pos_ + 1);
                if (close == std::string_view::npos) break;
                pos_ = close + 1;
                continue;
            }
            if (c == '<') return fail("'<' inside the tag <" + name + ">");
            ++pos_;
        }
        return fail("unclosed tag <" + name + ">");
    }

    bool readEndTag(std::string_view name) {
        if (!startsWith("</") || s_.size() - pos_ - 2 < name.size() ||
            s_.compare(pos_ + 2, name.size(), name) != 0)
            return fail("expected </" + std::string(name) + ">");
        pos_ += 2 + name.size();
        skipSpace();
        if (atEnd() || s_[pos_] != '>') return fail("expected </" + std::string(name) + ">");
        ++pos_;
        return true;
    }

    bool readEntity(std::string& out) {
        const size_t semi = s_.find(';', pos_);
        if (semi == std::string_view::npos || semi - pos_ > 12) return fail("bad entity");
        const std::string_view name = s_.substr(pos_ + 1, semi - pos_ - 1);
        static constexpr std::pair<std::string_view, char> named[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [entity, ch] : named) {
            if (name == entity) {
                out += ch;
                pos_ = semi + 1;
                return true;
            }
        }
        if (name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            uint32_t cp = 0;
            const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            const bool valid = !digits.empty() && ec == std::errc() && end == digits.data() + digits.size() &&
                               cp != 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
            if (valid) {
                appendUtf8(out, cp);
                pos_ = semi + 1;
                return true;
            }
        }
        return fail("bad entity &" + std::string(name) + ";");
    }

    // Character content up to and including </name>; entities decoded, comments dropped, CDATA kept raw.
    bool readText(std::string_view name, std::string& out) {
        while (!atEnd()) {
            const size_t stop = s_.find_first_of("<&", pos_);
            if (stop == std::string_view::npos) break;
            out.append(s_.substr(pos_, stop - pos_));
            pos_ = stop;
            if (s_[pos_] == '&') {
                if (!readEntity(out)) return false;
            } else if (startsWith("</")) {
                return readEndTag(name);
            } else if (startsWith("<!--")) {
                if (!skipPast("-->", "comment")) return false;
            } else if (startsWith("<![CDATA[")) {
                const size_t start = pos_ + 9;
                if (!skipPast("]]>", "CDATA section")) return false;
                out.append(s_.substr(start, pos_ - 3 - start));
            } else {
                return fail("element inside <" + std::string(name) + ">");
            }
        }
        pos_ = s_.size();
        return fail("unclosed <" + std::string(name) + ">");
    }

    bool readNumber(std::string_view name, PlistValue& out) {
        std::string text;
        if (!readText(name, text)) return false;
        size_t b = 0, e = text.size();
        while (b < e && isSpace(text[b])) ++b;
        while (e > b && isSpace(text[e - 1])) --e;
        if (b < e && text[b] == '+') ++b;
        out.number = 0;
        if (b == e) return true; // some exporters write <integer></integer> for zero
        const std::optional<double> number = parseDouble(std::string_view(text).substr(b, e - b));
        if (!number) return fail("bad number '" + text + "'");
        out.number = *number;
        return true;
    }

    bool parseDocument(PlistValue& root) {
        // Editors on Windows write a UTF-8 byte-order mark before the XML declaration.
        if (startsWith("\xEF\xBB\xBF")) pos_ += 3;
        if (!skipMisc(true)) return false;
        if (atEnd()) return fail("empty document");
        bool isKey = false;
        const size_t top = pos_;
        std::string name;
        bool selfClosing = false;
        if (startsWith("<") && !readStartTag(name, selfClosing)) return false;
        if (name == "plist") {
            if (selfClosing) return fail("<plist> holds no value");
            if (!skipMisc(false)) return false;
            if (startsWith("</")) return fail("<plist> holds no value");
            if (!parseElement(1, root, isKey)) return false;
            if (!skipMisc(false) || !readEndTag("plist")) return false;
        } else {
            pos_ = top; // a bare top-level value, without the <plist> wrapper
            if (!parseElement(1, root, isKey)) return false;
        }
        if (isKey) return fail("<key> outside a <dict>");
        if (!skipMisc(false)) return false;
        if (!atEnd()) return fail("content after the top element");
        return true;
    }

    bool parseElement(int depth, PlistValue& out, bool& isKey) {
        isKey = false;
        if (depth > kPlistMaxDepth) return fail("nesting deeper than " + std::to_string(kPlistMaxDepth));
        if (atEnd()) return fail("unexpected end of document");
        if (s_[pos_] != '<') return fail("text where an element was expected");
        std::string name;
        bool selfClosing = false;
        if (!readStartTag(name, selfClosing)) return false;

        if (name == "dict") {
            out.kind = PlistKind::Dict;
            if (selfClosing) return true;
            for (;;) {
                if (!skipMisc(false)) return false;
                if (startsWith("</")) return readEndTag("dict");
                PlistEntry entry;
                bool keyIsKey = false, valueIsKey = false;
                if (!parseElement(depth + 1, entry.value, keyIsKey)) return false;
                if (!keyIsKey) return fail("<dict> entry without a <key>");
                entry.key = std::move(entry.value.string);
                entry.value = PlistValue{};
                if (!skipMisc(false)) return false;
                if (startsWith("</")) return fail("<key>" + entry.key + "</key> without a value");
                if (!parseElement(depth + 1, entry.value, valueIsKey)) return false;
                if (valueIsKey) return fail("two <key>s in a row");
                out.dict.push_back(std::move(entry));
            }
        }
        if (name == "array") {
            out.kind = PlistKind::Array;
            if (selfClosing) return true;
            for (;;) {
                if (!skipMisc(false)) return false;
                if (startsWith("</")) return readEndTag("array");
                PlistValue item;
                bool itemIsKey = false;
                if (!parseElement(depth + 1, item, itemIsKey)) return false;
                if (itemIsKey) return fail("<key> inside an <array>");
                out.array.push_back(std::move(item));
            }
        }
        if (name == "true" || name == "false") {
            out.kind = PlistKind::Bool;
            out.number = name == "true" ? 1 : 0;
            if (selfClosing) return true;
            skipSpace();
            return readEndTag(name);
        }
        static constexpr std::pair<std::string_view, PlistKind> textual[] = {
            {"key", PlistKind::String}, {"string", PlistKind::String},   {"date", PlistKind::Date},
            {"data", PlistKind::Data},  {"integer", PlistKind::Integer}, {"real", PlistKind::Real}};
        for (const auto& [tag, kind] : textual) {
            if (name != tag) continue;
            out.kind = kind;
            isKey = name == "key";
            if (kind == PlistKind::Integer || kind == PlistKind::Real) {
                if (selfClosing) return true;
                return readNumber(tag, out);
            }
            if (selfClosing) return true;
            if (!readText(tag, out.string)) return false;
            if (kind == PlistKind::Data) {
                std::vector<uint8_t> bytes;
                if (!decodeBase64(out.string, bytes)) return fail("bad base64 in <data>");
                out.string.assign(bytes.begin(), bytes.end());
            }
            return true;
        }
        return fail("unknown element <" + name + ">");
    }
};

} // namespace

PlistResult parsePlist(std::string_view text) {
    try {
        if (plist_reading::isBinaryPlist(text)) {
            PlistResult result;
            result.ok = plist_reading::parseBinaryPlist(text, result.root, result.error);
            return result;
        }
        // Text editors on Windows save "Unicode" as UTF-16 after a byte-order mark.
        const bool littleEndian = text.substr(0, 2) == "\xFF\xFE",
                   bigEndian = text.substr(0, 2) == "\xFE\xFF";
        if (littleEndian || bigEndian) {
            if (text.size() % 2 != 0) {
                PlistResult result;
                result.error = "UTF-16 text of an odd number of bytes";
                return result;
            }
            std::string utf8;
            utf8.reserve(text.size());
            plist_reading::appendUtf16(utf8, reinterpret_cast<const uint8_t*>(text.data()) + 2,
                                       text.size() / 2 - 1, bigEndian);
            return Reader(utf8).run();
        }
        return Reader(text).run();
    } catch (const std::exception& e) { // only allocation failure can get here
        PlistResult result;
        result.error = e.what();
        return result;
    }
}

} // namespace engine
