// A small reader for property lists, the format particle effects are stored in: XML (in UTF-8, with or
// without a byte-order mark, or in UTF-16 after one) and binary ("bplist00", as iOS builds keep them;
// see binary_plist.h for what it reads and refuses). Both give the same tree.
//
// Contract: parsePlist never throws and never recurses deeper than kPlistMaxDepth. On any malformed input
// (unclosed or mismatched tags, a dict key without a value, unknown elements, bad entities, bad base64,
// text where an element is expected, nesting too deep; in a binary list an offset, length or reference
// outside the file, an unknown object, a tree that unfolds far past the file's size) it returns ok=false,
// an empty root and a short message in `error` saying where it stopped. It does not log: the caller
// knows which file it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PlistKind { None, Dict, Array, String, Integer, Real, Bool, Data, Date };

struct PlistEntry;

struct PlistValue {
    PlistKind kind = PlistKind::None;
    double number = 0;             // Integer, Real; Bool as 0 or 1
    std::string string;            // String; Date as written; Data as the decoded bytes
    std::vector<PlistValue> array; // Array
    std::vector<PlistEntry> dict;  // Dict, in file order

    bool isNumber() const { return kind == PlistKind::Integer || kind == PlistKind::Real; }
    const PlistValue* find(std::string_view key) const; // Dict: the last entry with this key, or null
};

struct PlistEntry {
    std::string key;
    PlistValue value;
};

struct PlistResult {
    bool ok = false;
    PlistValue root; // the single value inside <plist> (or the document's top element without one)
    std::string error;
};

constexpr int kPlistMaxDepth = 64; // dicts and arrays nested deeper than this are refused

PlistResult parsePlist(std::string_view text); // XML or binary, by its first bytes

// Standard base64 (RFC 4648 alphabet, '=' padding optional); whitespace anywhere is skipped, as property
// lists wrap long data over lines. Returns false (and clears `out`) on any other character or bad padding.
bool decodeBase64(std::string_view text, std::vector<uint8_t>& out);

} // namespace engine
