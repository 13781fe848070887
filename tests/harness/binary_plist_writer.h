// Writes a property-list tree as a binary property list ("bplist00"), so that tests can hand the binary
// reader the same content as an XML fixture. Every value becomes an object of its own (nothing shared);
// text with a byte above ASCII is written as UTF-16, as Apple's writer does. Dates are not written.
#pragma once

#include <string>

#include "engine/particles/plist.h"

namespace testing_support {

std::string writeBinaryPlist(const engine::PlistValue& root);

// The same text as UTF-16 after a byte-order mark, for UTF-8 `text`.
std::string utf16Text(const std::string& text, bool bigEndian);

} // namespace testing_support
