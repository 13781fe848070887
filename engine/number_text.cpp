#include "engine/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace engine {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool equalsIgnoringCase(std::string_view a, std::string_view lowerB) {
    if (a.size() != lowerB.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != lowerB[i]) return false;
    }
    return true;
}

// The decimal form strtod would read, checked here so that what strtod alone would also take (a '+',
// leading space, "0x1p3", "nan(123)") is refused as before.
bool isDecimalForm(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == s.size();
}

// "" or "(letters, digits and underscores)" after "nan".
bool isNanPayload(std::string_view s) {
    if (s.empty()) return true;
    if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
    for (char c : s.substr(1, s.size() - 2)) {
        const bool ok = isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        if (!ok) return false;
    }
    return true;
}

#if !defined(__ANDROID__)
// Made once and never freed: the C locale for strtod_l, whatever the process's locale is.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}
#endif

} // namespace

std::optional<double> parseDouble(std::string_view text) {
    std::string_view body = text;
    const bool negative = !body.empty() && body[0] == '-';
    if (negative) body.remove_prefix(1);
    if (equalsIgnoringCase(body, "inf") || equalsIgnoringCase(body, "infinity"))
        return negative ? -HUGE_VAL : HUGE_VAL;
    if (equalsIgnoringCase(body.substr(0, 3), "nan") && isNanPayload(body.substr(3)))
        return negative ? -std::nan("") : std::nan("");
    if (!isDecimalForm(text)) return std::nullopt;
    const std::string copy(text); // strtod wants a terminated string
    char* end = nullptr;
    errno = 0;
#if defined(__ANDROID__)
    // Bionic's numeric locale is always the C one; strtod_l needs API 26.
    const double value = std::strtod(copy.c_str(), &end);
#else
    const double value = strtod_l(copy.c_str(), &end, cLocale());
#endif
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    if (errno == ERANGE && (std::isinf(value) || value == 0)) return std::nullopt;
    return value;
}

} // namespace engine
