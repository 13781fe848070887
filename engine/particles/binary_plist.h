// Binary property lists ("bplist00"), the form iOS builds keep their particle effects in, and the text
// conversions the property-list readers share. Inner part of parsePlist, not for use elsewhere.
//
// Read: dict, array, string (ASCII and UTF-16), integer, real, bool, data and date, into the tree the XML
// reader makes (a date as the XML form's "YYYY-MM-DDTHH:MM:SSZ"). Other objects (null, uid, set, fill)
// are refused. Every offset, length and reference is checked against the file before it is followed;
// nesting deeper than kPlistMaxDepth (which a reference cycle also is) is refused, and so is a list
// whose tree would take more memory than the limits below: objects can be shared, so a few hundred bytes
// can otherwise unfold into an endless tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/particles/plist.h"

namespace engine::plist_reading {

// The memory the tree of a binary list may take, per byte of the file and at most. A tree without shared
// objects takes under 100 bytes per byte (an array item is one reference byte); the rest is room for
// the sharing exporters do.
constexpr size_t kMaxTreeBytesPerByte = 256;
constexpr size_t kMaxBinaryTreeBytes = size_t(256) << 20;

bool isBinaryPlist(std::string_view data);
// False with a short reason in `error` (and `root` emptied) for anything it cannot read.
bool parseBinaryPlist(std::string_view data, PlistValue& root, std::string& error);

void appendUtf8(std::string& out, uint32_t codePoint);
// `count` UTF-16 code units at `units`; a surrogate without its partner becomes U+FFFD.
void appendUtf16(std::string& out, const uint8_t* units, size_t count, bool bigEndian);

} // namespace engine::plist_reading
