#include "numfmt/pasted_number.hpp"

#include <cstddef>
#include <optional>
#include <string>

#include "numfmt/numfmt.hpp"

namespace numeon {
namespace {

constexpr std::string_view kNoBreakSpace = "\xC2\xA0";         // U+00A0
constexpr std::string_view kNarrowNoBreakSpace = "\xE2\x80\xAF";  // U+202F
constexpr std::string_view kThinSpace = "\xE2\x80\x89";          // U+2009
constexpr std::string_view kMinusSign = "\xE2\x88\x92";          // U+2212

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

bool isAsciiBlank(char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Byte length of the blank that s starts (or ends) with, 0 when there is none.
std::size_t blankAtFront(std::string_view s) noexcept {
    if (!s.empty() && isAsciiBlank(s.front())) return 1;
    for (const std::string_view b : {kNoBreakSpace, kNarrowNoBreakSpace})
        if (s.starts_with(b)) return b.size();
    return 0;
}

std::size_t blankAtBack(std::string_view s) noexcept {
    if (!s.empty() && isAsciiBlank(s.back())) return 1;
    for (const std::string_view b : {kNoBreakSpace, kNarrowNoBreakSpace})
        if (s.ends_with(b)) return b.size();
    return 0;
}

std::size_t groupSeparatorAtFront(std::string_view s) noexcept {
    if (s.starts_with(' ')) return 1;
    for (const std::string_view g : {kNoBreakSpace, kNarrowNoBreakSpace, kThinSpace})
        if (s.starts_with(g)) return g.size();
    return 0;
}

std::size_t digitsAtFront(std::string_view s) noexcept {
    std::size_t n = 0;
    while (n < s.size() && isDigit(s[n])) ++n;
    return n;
}

std::size_t occurrences(std::string_view text, std::string_view part) noexcept {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// The text in ParseNumber's form, or nothing when it cannot be a number. Whatever is not
// one of the forms above is handed on as it stands, so that ParseNumber refuses it.
std::optional<std::string> strictForm(std::string_view text, std::string_view separator) {
    while (const std::size_t n = blankAtFront(text)) text.remove_prefix(n);
    while (const std::size_t n = blankAtBack(text)) text.remove_suffix(n);

    // "1.234,5" and "1,234.5" are ambiguous, and two points are no decimal number.
    const std::string_view other = separator == "." ? "," : ".";
    const std::size_t others = occurrences(text, other);
    if (others > 1 || (others == 1 && !separator.empty() && text.find(separator) != std::string_view::npos))
        return std::nullopt;

    std::string out;
    out.reserve(text.size());
    if (text.starts_with(kMinusSign)) {
        out += '-';
        text.remove_prefix(kMinusSign.size());
    } else if (text.starts_with('+') || text.starts_with('-')) {
        out += text.front();
        text.remove_prefix(1);
    }

    const std::size_t leading = digitsAtFront(text);
    out.append(text.substr(0, leading));
    text.remove_prefix(leading);
    if (leading >= 1 && leading <= 3) {
        for (;;) {
            const std::size_t g = groupSeparatorAtFront(text);
            if (g == 0 || digitsAtFront(text.substr(g)) != 3) break;
            out.append(text.substr(g, 3));
            text.remove_prefix(g + 3);
        }
    }

    // The fraction and the exponent: only the other mark and the exponent's minus sign
    // change; plain runs are copied whole.
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::string_view rest = text.substr(i);
        std::size_t skipped = 0;
        std::string_view replacement;
        if (rest.starts_with(other)) {
            skipped = other.size();
            replacement = separator;
        } else if ((rest.front() == 'E' || rest.front() == 'e') && rest.substr(1).starts_with(kMinusSign)) {
            skipped = 1 + kMinusSign.size();
            replacement = rest.front() == 'E' ? "E-" : "e-";
        } else {
            ++i;
            continue;
        }
        out.append(text.substr(from, i - from));
        out += replacement;
        i += skipped;
        from = i;
    }
    out.append(text.substr(from));
    return out;
}

}  // namespace

Extended ParsePastedNumber(std::string_view text, std::string_view separator) {
    const std::optional<std::string> strict = strictForm(text, separator);
    if (!strict) throw ConversionError(text);
    try {
        return ParseNumber(*strict, separator);
    } catch (const ConversionError&) {
        throw ConversionError(text);
    }
}

}  // namespace numeon
