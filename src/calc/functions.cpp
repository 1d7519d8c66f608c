// The scientific function keys. Each reads the display, computes with scimath and
// writes the result back; none touches the engine, so a pending operation takes the
// function's result as its right operand.

#include <cmath>

#include "calc/calc.hpp"
#include "numfmt/numfmt.hpp"
#include "scimath/scimath.hpp"

namespace numeon {
namespace {

constexpr FunctionCaptions kDirectCaptions = {"Sin", "Cos", "Tan", "Ctg", "x^2", "Ln x"};
constexpr FunctionCaptions kInverseCaptions = {"ArcSin", "ArcCos", "ArcTan", "ArcCtg", "Sqrt", "Exp"};

}  // namespace

void Calculator::SetInverse(bool inverse) {
    inverse_ = inverse;
    view_.SetFunctionCaptions(inverse ? kInverseCaptions : kDirectCaptions);
    view_.ParkFocus();
}

void Calculator::SetAngleUnit(AngleUnit unit) {
    unit_ = unit;
    view_.ParkFocus();
}

// Showing a function's value leaves NewEntry alone: a digit typed next is appended.
void Calculator::showValue(Extended value) { SetDisplayText(FormatNumber(value, separator_)); }

Extended Calculator::toRadians(Extended x) const {
    return unit_ == AngleUnit::Degrees ? checkedMul(x, scimath::kDegreeFactor) : x;
}

Extended Calculator::fromRadians(Extended r) const {
    return unit_ == AngleUnit::Degrees ? checkedMul(r, scimath::kRadianFactor) : r;
}

// Sin and Cos share one shape: the direct function of an angle, or, with the inverse
// switch on, the arc function of a value in [-1, 1].
void Calculator::sineOrCosine(Extended (*direct)(Extended), Extended (*arc)(Extended)) {
    const Extended x = GetDisplayValue();
    if (!inverse_) {
        showValue(direct(toRadians(x)));
    } else if (abs(x) > 1) {
        view_.ShowMessageBox(msgArcDomain, mbkAttention);
    } else {
        showValue(fromRadians(arc(x)));
    }
    view_.ParkFocus();
}

void Calculator::FunctionSin() { sineOrCosine(scimath::Sine, scimath::ArcSin); }

void Calculator::FunctionCos() { sineOrCosine(scimath::Cosine, scimath::ArcCos); }

void Calculator::FunctionTan() {
    const Extended x = GetDisplayValue();
    if (inverse_) {
        showValue(fromRadians(scimath::ArcTan(x)));
    } else if (x != 0) {
        // Tangent of zero leaves even the form of the text ("-0,0") untouched.
        showValue(scimath::Tangent(toRadians(x)));
    }
    view_.ParkFocus();
}

void Calculator::FunctionCtg() {
    const Extended x = GetDisplayValue();
    if (x == 0) {
        view_.ShowMessageBox(msgCotZero, mbkAttention);
    } else if (inverse_) {
        showValue(fromRadians(scimath::ArcCot(x)));
    } else {
        // The cotangent is a plain number in either unit.
        showValue(scimath::Cotangent(toRadians(x)));
    }
    newEntry_ = true;
    view_.ParkFocus();
}

void Calculator::FunctionSquare() {
    const Extended x = GetDisplayValue();
    if (!inverse_) {
        // One-sided on purpose: a negative x beyond the limit reaches the overflow fault.
        if (x > scimath::kSquareLimit) {
            view_.ShowMessageBox(msgOverflow, mbkError);
        } else {
            showValue(scimath::Square(x));
        }
    } else if (x < 0) {
        view_.ShowMessageBox(msgComplexResult, mbkAttention);
    } else {
        showValue(scimath::SquareRoot(x));
    }
    view_.ParkFocus();
}

void Calculator::FunctionLogN() {
    const Extended x = GetDisplayValue();
    if (inverse_) {
        showValue(scimath::Exp(x));
    } else if (x <= 0) {
        view_.ShowMessageBox(msgLogDomain, mbkAttention);
    } else {
        showValue(scimath::Ln(x));
    }
    view_.ParkFocus();
}

void Calculator::ConstantPi() {
    showValue(scimath::kPi);
    newEntry_ = true;
    view_.ParkFocus();
}

void Calculator::ConstantE() {
    showValue(scimath::Exp(1));
    newEntry_ = true;
    view_.ParkFocus();
}

}  // namespace numeon
