#pragma once
// The number in a text another program put on the clipboard, read the way people copy
// numbers: a spreadsheet cell with its line break, a figure typeset in digit groups with
// the minus sign, a value from code with the other decimal mark. Only Paste reads text
// this way; the display's own text keeps ParseNumber's strict form.

#include <string_view>

#include "fpenv/fpenv.hpp"

namespace numeon {

// ParseNumber's form, and besides:
// - blanks around the number: space, tab, CR, LF, U+00A0 and U+202F;
// - digit groups in the integer part, each after exactly one space, U+00A0, U+202F or
//   U+2009: a first group of one to three digits, every later group of exactly three;
// - U+2212 MINUS SIGN where "-" may stand, before the number and in the exponent;
// - the other decimal mark ("," for the separator ".", "." for any other separator)
//   when it is the only mark in the text.
// Linear in the text's length. Throws ConversionError with the whole text.
Extended ParsePastedNumber(std::string_view text, std::string_view separator);

}  // namespace numeon
