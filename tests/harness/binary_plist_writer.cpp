#include "harness/binary_plist_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace testing_support {

namespace {

using engine::PlistKind;
using engine::PlistValue;
using Bytes = std::vector<uint8_t>;

// UTF-8 to UTF-16 code units; the tests' text is well formed.
std::vector<uint16_t> utf16Units(const std::string& text) {
    std::vector<uint16_t> units;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            cp = cp << 6 | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
        i += size_t(length);
        if (cp < 0x10000) {
            units.push_back(uint16_t(cp));
        } else {
            units.push_back(uint16_t(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(uint16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }
    return units;
}

void bigEndian(Bytes& out, uint64_t v, unsigned n) {
    for (unsigned i = n; i-- > 0;) out.push_back(uint8_t(v >> (8 * i)));
}

unsigned widthFor(uint64_t largest) {
    return largest < 0x100 ? 1 : largest < 0x10000 ? 2 : largest < 0x100000000 ? 4 : 8;
}

class Writer {
  public:
    std::string run(const PlistValue& root) {
        count(root);
        refSize_ = widthFor(objects_);
        add(root);
        const uint64_t tableOffset = 8 + body_.size();
        const unsigned offsetSize = widthFor(tableOffset);
        Bytes out = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        out.insert(out.end(), body_.begin(), body_.end());
        for (uint64_t offset : offsets_) bigEndian(out, offset, offsetSize);
        out.insert(out.end(), 6, 0);
        out.push_back(uint8_t(offsetSize));
        out.push_back(uint8_t(refSize_));
        bigEndian(out, offsets_.size(), 8);
        bigEndian(out, 0, 8); // the top object is the first
        bigEndian(out, tableOffset, 8);
        return std::string(out.begin(), out.end());
    }

  private:
    Bytes body_;
    std::vector<uint64_t> offsets_;
    uint64_t objects_ = 0;
    unsigned refSize_ = 1;

    void count(const PlistValue& v) {
        ++objects_;
        for (const PlistValue& item : v.array) count(item);
        for (const engine::PlistEntry& e : v.dict) {
            ++objects_;
            count(e.value);
        }
    }
    void marker(uint8_t kind, uint64_t n) {
        if (n < 15) {
            body_.push_back(uint8_t(kind << 4 | n));
            return;
        }
        body_.push_back(uint8_t(kind << 4 | 0xF));
        const unsigned width = widthFor(n);
        body_.push_back(uint8_t(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
        bigEndian(body_, n, width);
    }
    void text(const std::string& s) {
        bool ascii = true;
        for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            marker(0x5, s.size());
            body_.insert(body_.end(), s.begin(), s.end());
            return;
        }
        const std::vector<uint16_t> units = utf16Units(s);
        marker(0x6, units.size());
        for (uint16_t u : units) bigEndian(body_, u, 2);
    }
    // Writes `v` and everything under it; answers its object number.
    uint64_t add(const PlistValue& v) {
        const uint64_t self = offsets_.size();
        offsets_.push_back(0);
        std::vector<uint64_t> refs;
        for (const PlistValue& item : v.array) refs.push_back(add(item));
        std::vector<uint64_t> keys, values;
        for (const engine::PlistEntry& e : v.dict) {
            PlistValue key;
            key.kind = PlistKind::String;
            key.string = e.key;
            keys.push_back(add(key));
            values.push_back(add(e.value));
        }
        offsets_[self] = 8 + body_.size();
        switch (v.kind) {
        case PlistKind::Bool:
            body_.push_back(v.number != 0 ? 0x09 : 0x08);
            break;
        case PlistKind::Integer: {
            const auto n = int64_t(v.number);
            if (n < 0) {
                body_.push_back(0x13);
                bigEndian(body_, uint64_t(n), 8);
            } else {
                const unsigned width = widthFor(uint64_t(n));
                body_.push_back(uint8_t(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3)));
                bigEndian(body_, uint64_t(n), width);
            }
            break;
        }
        case PlistKind::Real: {
            uint64_t bits;
            std::memcpy(&bits, &v.number, 8);
            body_.push_back(0x23);
            bigEndian(body_, bits, 8);
            break;
        }
        case PlistKind::String:
            text(v.string);
            break;
        case PlistKind::Data:
            marker(0x4, v.string.size());
            body_.insert(body_.end(), v.string.begin(), v.string.end());
            break;
        case PlistKind::Array:
            marker(0xA, refs.size());
            for (uint64_t r : refs) bigEndian(body_, r, refSize_);
            break;
        case PlistKind::Dict:
            marker(0xD, keys.size());
            for (uint64_t r : keys) bigEndian(body_, r, refSize_);
            for (uint64_t r : values) bigEndian(body_, r, refSize_);
            break;
        case PlistKind::Date:
        case PlistKind::None:
            ADD_FAILURE() << "writeBinaryPlist writes no dates or empty values";
            break;
        }
        return self;
    }
};

} // namespace

std::string writeBinaryPlist(const PlistValue& root) {
    return Writer().run(root);
}

std::string utf16Text(const std::string& text, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (uint16_t u : utf16Units(text)) {
        const char high = char(u >> 8), low = char(u & 0xFF);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    }
    return out;
}

} // namespace testing_support
