/*
 * Reads a binary property list into a PlistValue tree and holds the UTF-8 and UTF-16 conversions
 * this needs. A BinaryReader takes the field sizes and the place of the offset table from the
 * trailer, then follows references down from the top object; each reference leads through the
 * table to a marker byte whose high half tells the kind of object. Lengths are checked before the
 * bytes are read, and memory is charged to a budget before the tree grows. The first failure is
 * kept as the reason and ends the whole reading.
 */
#include "engine/particles/binary_plist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine::plist_reading {

// Encodes the code point as given, in one to four bytes: U+00E9 becomes C3 A9. Surrogates are not
// looked for here, so a caller must replace them first, as appendUtf16 does.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void appendUtf16(std::string& out, const uint8_t* units, size_t count, bool bigEndian) {
    auto unit = [&](size_t i) {
        const uint8_t* p = units + 2 * i;
        // Put together byte by byte, so `units` needs no alignment and the machine's own byte
        // order does not matter.
        return bigEndian ? uint32_t(p[0]) << 8 | p[1] : uint32_t(p[1]) << 8 | p[0];
    };
    for (size_t i = 0; i < count; ++i) {
        const uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            // Each half of the pair carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200,
            // which is U+1F600.
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else {
            // A high surrogate without its partner is replaced alone; the unit after it is then
            // read in its own right.
            appendUtf8(out, u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
        }
    }
}

namespace {

constexpr std::string_view kMagic = "bplist00";
constexpr size_t kTrailerBytes = 32;

// Seconds since 2001-01-01T00:00:00Z, the binary form's epoch, as the XML form writes a date.
bool dateText(double seconds, std::string& out) {
    // The bound also keeps the cast to int64_t below within range.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e11) return false; // some 3000 years either way
    const auto whole = static_cast<int64_t>(std::floor(seconds));
    int64_t days = whole / 86400, rest = whole % 86400;
    // Division rounds toward zero, so a time before the epoch needs a step back: -1 second gives
    // day 0 and rest -1, which becomes day -1 and rest 86399, that is 23:59:59 on 2000-12-31.
    if (rest < 0) rest += 86400, --days;
    // Civil date from days since 1970-01-01 (the usual era arithmetic over 400-year cycles).
    const int64_t z = days + 11323 + 719468; // 2001-01-01 is day 11323 of the Unix epoch
    // z counts days from 0000-03-01, and years here begin in March so that a leap day comes last.
    // For 0 seconds z is 730791, which gives era 5, day 306 of the era, year 0 and mp 10, and so
    // 2001-01-01.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t dayOfEra = z - era * 146097;
    // Leap days are taken out before the division by 365. Day 1460 of an era is a 29 February:
    // 1459 / 365 gives year 3, where 1460 / 365 would already give 4.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close a year that began in March, so they belong to the next calendar
    // year.
    const int64_t year = yearOfEra + era * 400 + (month <= 2);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", int(year), int(month), int(day),
                  int(rest / 3600), int(rest / 60 % 60), int(rest % 60));
    out = text;
    return true;
}

// Holds a view of the caller's bytes, which must outlive it. The budget is 256 bytes per byte of
// input, up to 256 MiB from 1 MiB of input on; taking the minimum before multiplying keeps the
// product from overflowing. Neither budget nor error is reset, so one reader serves one run.
class BinaryReader {
  public:
    explicit BinaryReader(std::string_view data)
        : d_(reinterpret_cast<const uint8_t*>(data.data())), size_(data.size()),
          budget_(std::min(data.size(), kMaxBinaryTreeBytes / kMaxTreeBytesPerByte) * kMaxTreeBytesPerByte) {}

    bool run(PlistValue& root) {
        // The least that can work is the header, a one-byte object, a one-byte table entry and the
        // trailer: 42 bytes.
        if (size_ < kMagic.size() + 2 + kTrailerBytes) return fail("too short for a binary property list");
        const uint8_t* trailer = d_ + size_ - kTrailerBytes;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        const uint64_t objects = bigEndian(trailer + 8, 8), top = bigEndian(trailer + 16, 8);
        tableOffset_ = bigEndian(trailer + 24, 8);
        // bigEndian holds at most eight bytes, and a size of zero would make the division below
        // divide by zero.
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            return fail("bad offset or reference size in the trailer");
        // Objects lie between the header and the offset table, which ends where the trailer starts.
        const uint64_t tableEnd = size_ - kTrailerBytes;
        // The count is compared by division because objects * offsetSize_ could overflow: 12 bytes
        // of table with 2-byte offsets hold at most 6 objects.
        if (tableOffset_ <= kMagic.size() || tableOffset_ > tableEnd || objects == 0 ||
            objects > (tableEnd - tableOffset_) / offsetSize_)
            return fail("the offset table does not fit the file");
        objects_ = objects;
        if (top >= objects_) return fail("the top object is not in the offset table");
        // Pays for the root itself; each container pays for the slots of its children.
        return spend(sizeof(PlistValue)) && readObject(top, 1, root);
    }

    const std::string& error() const { return error_; }

  private:
    const uint8_t* d_;
    size_t size_;
    size_t budget_; // bytes of memory the tree may still take
    unsigned offsetSize_ = 0, refSize_ = 0;
    uint64_t objects_ = 0, tableOffset_ = 0;
    std::string error_;

    bool fail(const std::string& message) {
        // The first message is the one closest to the cause, so later ones do not replace it.
        if (error_.empty()) error_ = message;
        return false;
    }
    static uint64_t bigEndian(const uint8_t* p, unsigned n) {
        uint64_t v = 0;
        for (unsigned i = 0; i < n; ++i) v = v << 8 | p[i];
        return v;
    }
    // `n` bytes at `pos` lie among the objects.
    bool fits(uint64_t pos, uint64_t n) const { return pos <= tableOffset_ && n <= tableOffset_ - pos; }
    bool spend(uint64_t amount) {
        if (amount > budget_) return fail("the objects unfold into a tree far larger than the file");
        budget_ -= size_t(amount);
        return true;
    }

    // Turns a reference into the position of its marker. On success at least the marker byte lies
    // before the offset table, so readObject can read it without a further check.
    bool objectAt(uint64_t ref, uint64_t& pos) {
        if (ref >= objects_) return fail("a reference past the offset table");
        pos = bigEndian(d_ + tableOffset_ + ref * offsetSize_, offsetSize_);
        if (pos < kMagic.size() || pos >= tableOffset_) return fail("an object offset outside the objects");
        return true;
    }

    // The count in a marker's low half, or, at 15, in the integer object that follows the marker.
    bool count(uint64_t& pos, unsigned low, uint64_t& out) {
        if (low != 0xF) {
            out = low;
            return true;
        }
        if (!fits(pos, 1) || (d_[pos] & 0xF0) != 0x10 || (d_[pos] & 0x0F) > 3) return fail("a bad length");
        // The low half is a power of two: a marker 5F followed by 11 01 2C is a text of 300
        // characters, its length held in two bytes. `pos` is then moved past the length to the
        // contents.
        const unsigned n = 1u << (d_[pos] & 0x0F);
        if (!fits(pos + 1, n)) return fail("a length past the objects");
        out = bigEndian(d_ + pos + 1, n);
        pos += 1 + n;
        return true;
    }

    bool readObject(uint64_t ref, int depth, PlistValue& out) {
        if (depth > kPlistMaxDepth) return fail("nesting deeper than " + std::to_string(kPlistMaxDepth));
        uint64_t pos = 0;
        if (!objectAt(ref, pos)) return false;
        const uint8_t marker = d_[pos++];
        const unsigned low = marker & 0x0F;
        switch (marker >> 4) {
        case 0x0:
            // A break out of the switch, here and in the cases below, leads to the message after
            // it that names the marker.
            if (marker != 0x08 && marker != 0x09) break;
            out.kind = PlistKind::Bool;
            out.number = marker == 0x09 ? 1 : 0;
            return true;
        case 0x1: { // big-endian integers of 1, 2, 4 or 8 bytes (signed at 8), or 16 (a 64-bit value)
            if (low > 4) break;
            const unsigned n = 1u << low;
            if (!fits(pos, n)) return fail("an integer past the objects");
            out.kind = PlistKind::Integer;
            if (n == 16) {
                const uint64_t high = bigEndian(d_ + pos, 8), value = bigEndian(d_ + pos + 8, 8);
                // The high half may be zero, which allows unsigned values from 2^63 up, or all
                // ones over a low half with its top bit set, which is a negative 64-bit value
                // extended to 16 bytes.
                if (high != 0 && !(high == ~uint64_t(0) && (value >> 63)))
                    return fail("an integer beyond 64 bits");
                out.number = high == 0 ? double(value) : double(int64_t(value));
            } else {
                const uint64_t value = bigEndian(d_ + pos, n);
                // The shorter forms are unsigned: one byte FF is 255, while eight bytes FF are -1.
                out.number = n == 8 ? double(int64_t(value)) : double(value);
            }
            return true;
        }
        case 0x2:
        case 0x3: { // reals of 4 or 8 bytes; a date is an 8-byte real
            const bool date = marker == 0x33;
            if (!date && marker != 0x22 && marker != 0x23) break;
            const unsigned n = marker == 0x22 ? 4 : 8;
            if (!fits(pos, n)) return fail("a number past the objects");
            double value;
            if (n == 4) {
                const auto bits = uint32_t(bigEndian(d_ + pos, 4));
                float f;
                std::memcpy(&f, &bits, 4);
                value = f;
            } else {
                const uint64_t bits = bigEndian(d_ + pos, 8);
                std::memcpy(&value, &bits, 8);
            }
            if (!date) {
                out.kind = PlistKind::Real;
                out.number = value;
                return true;
            }
            out.kind = PlistKind::Date;
            return dateText(value, out.string) || fail("a date out of range");
        }
        case 0x4:
        case 0x5:
        case 0x6: { // data, ASCII text, UTF-16 text
            uint64_t n = 0;
            if (!count(pos, low, n)) return false;
            const bool utf16 = marker >> 4 == 0x6;
            // Testing n by itself first keeps 2 * n from overflowing in the second test.
            if (n > tableOffset_ || !fits(pos, utf16 ? 2 * n : n))
                return fail("a string or data past the objects");
            // A UTF-16 unit takes up to three bytes in UTF-8 (a pair takes four for its two
            // units), and a byte read as Latin-1 up to two.
            if (!spend(utf16 ? 3 * n : 2 * n)) return false; // as long as its UTF-8 may get
            const uint8_t* bytes = d_ + pos;
            if (utf16) {
                out.kind = PlistKind::String;
                appendUtf16(out.string, bytes, size_t(n), true);
            } else if (marker >> 4 == 0x4) {
                out.kind = PlistKind::Data;
                out.string.assign(reinterpret_cast<const char*>(bytes), size_t(n));
            } else {
                out.kind = PlistKind::String;
                // ASCII by the format; a byte above it is read as Latin-1 rather than passed on as broken
                // UTF-8.
                for (size_t i = 0; i < n; ++i) appendUtf8(out.string, bytes[i]);
            }
            return true;
        }
        case 0xA:
        case 0xD: { // array: references to its items; dict: references to its keys, then to their values
            uint64_t n = 0;
            if (!count(pos, low, n)) return false;
            const bool dict = marker >> 4 == 0xD;
            const uint64_t refs = dict ? 2 * n : n;
            // Once n is known to be no larger than the table's offset, the product with refSize_
            // cannot wrap; a count so large that 2 * n wrapped fails the first test.
            if (n > tableOffset_ || !fits(pos, refs * refSize_)) return fail("a container past the objects");
            auto refAt = [&](uint64_t i) { return bigEndian(d_ + pos + i * refSize_, refSize_); };
            // Charged on each visit, so an object shared by many containers is paid for as often
            // as it is copied into the tree.
            if (!spend(n * (dict ? sizeof(PlistEntry) : sizeof(PlistValue)))) return false;
            if (!dict) {
                out.kind = PlistKind::Array;
                // Sized before the items are read: each item is filled in place, and the reference
                // passed down stays valid.
                out.array.resize(size_t(n));
                for (uint64_t i = 0; i < n; ++i)
                    if (!readObject(refAt(i), depth + 1, out.array[size_t(i)])) return false;
                return true;
            }
            out.kind = PlistKind::Dict;
            // Entries keep the file's order, and a key that occurs twice gives two entries.
            out.dict.resize(size_t(n));
            for (uint64_t i = 0; i < n; ++i) {
                PlistEntry& entry = out.dict[size_t(i)];
                PlistValue key;
                if (!readObject(refAt(i), depth + 1, key)) return false;
                if (key.kind != PlistKind::String) return fail("a dict key that is not a string");
                entry.key = std::move(key.string);
                // With three entries, references 0 to 2 are the keys and 3 to 5 the values, so key
                // 1 goes with reference 4.
                if (!readObject(refAt(n + i), depth + 1, entry.value)) return false;
            }
            return true;
        }
        default:
            break;
        }
        char what[48];
        std::snprintf(what, sizeof what, "an object of type 0x%02x, not read", marker);
        return fail(what);
    }
};

} // namespace

// Data shorter than the magic gives a shorter piece, which compares unequal.
bool isBinaryPlist(std::string_view data) {
    return data.substr(0, kMagic.size()) == kMagic;
}

bool parseBinaryPlist(std::string_view data, PlistValue& root, std::string& error) {
    BinaryReader reader(data);
    root = PlistValue{};
    if (reader.run(root)) return true;
    // A failed run can leave a half-filled tree, which must not reach the caller.
    root = PlistValue{};
    error = reader.error();
    return false;
}

} // namespace engine::plist_reading
