#pragma once
// Display texts are UTF-8; the decimal separator may take several bytes, and entry
// limits count characters.

#include <cstddef>
#include <string_view>

namespace numeon::utf8 {

inline bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

inline std::size_t length(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += isContinuation(c) ? 0 : 1;
    return n;
}

// Byte count of the last character of a non-empty text.
inline std::size_t lastCharSize(std::string_view s) {
    std::size_t i = s.size() - 1;
    while (i > 0 && isContinuation(s[i])) --i;
    return s.size() - i;
}

}  // namespace numeon::utf8
