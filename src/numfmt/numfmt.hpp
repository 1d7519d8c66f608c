#pragma once
// The display number format: how a number becomes the text of the display and how
// display or clipboard text becomes a number. Both take the decimal separator as an
// argument (one character, possibly several UTF-8 bytes) and never look at the C
// library's locale. Neither changes the floating-point exception flags, which the
// arithmetic layer relies on to detect its own faults.

#include <stdexcept>
#include <string>
#include <string_view>

#include "fpenv/fpenv.hpp"

namespace numeon {

// Raised by ParseNumber for a text it does not accept. The message is
// "'<text>' is not a valid floating point value" with the whole text inside.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(std::string_view text);
};

// General format, 15 significant digits: plain from 0.0001 up to below 1E15,
// scientific (1E-5, 1,5E17) outside, no trailing zeros, "0" for zeros and denormals.
std::string FormatNumber(Extended x, std::string_view separator);

// Spaces, optional sign, digits with an optional separator and fraction, optional
// exponent, spaces; the whole text must be used up. The result is the text's value
// correctly rounded (ties to even), down to the denormals; a value beyond the range
// makes the text invalid. Throws ConversionError.
Extended ParseNumber(std::string_view text, std::string_view separator);

}  // namespace numeon
