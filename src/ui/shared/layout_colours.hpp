#pragma once
// The colours the window layouts set themselves, made to read under any colour scheme.
//
// The layouts were drawn for a light desktop: the window in the button-face colour and a
// few texts in pinned inks (black, navy, blue). On a light palette those inks are used
// exactly as drawn. On a dark one, where they would not read, the scheme's own colour for
// that kind of text takes their place (its text colour for black, its link colour for
// blue), made lighter, hue kept, if even that does not read; navy becomes a light tint
// of navy. The window itself always takes the scheme's button face, so a dark desktop
// gets a dark window.
//
// The parts of the controls that show their state or their extent (the box of a check
// box, the circle of a radio button, the etched frame of a group box) are drawn by the
// style in shades of the window colour, which on a dark palette hardly stand out from
// it. There the palette role each is drawn from is made lighter, hue kept, until the
// part stands out; on a light palette they are left as the style draws them.

#include <QObject>
#include <QPalette>
#include <QPointer>

#include <span>
#include <vector>

class QWidget;

namespace numeon {

enum class Ink {
    WindowText,  // nothing pinned: the scheme's own text colour
    Black,
    Navy,
    Blue,
};

// WCAG's least contrast for body text, and what a colour this code adjusts aims at
// (WCAG's enhanced level), so that anti-aliased glyph edges still read.
inline constexpr double kReadableContrast = 4.5;
inline constexpr double kAdjustedContrast = 7.0;

// WCAG's least contrast for the parts of a control that show its state, and what an
// outline this code adjusts aims at, so that the pixels of an anti-aliased circle, which
// blend its colour with what lies beside, still reach the least.
inline constexpr double kGraphicsContrast = 3.0;
inline constexpr double kAdjustedGraphicsContrast = 4.5;

// WCAG 2 contrast ratio of two opaque colours: 1 (same luminance) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// The colour for text of `ink` drawn in the palette role `text` over the role `background`.
QColor inkColour(Ink ink, const QPalette& palette, QPalette::ColorRole text,
                 QPalette::ColorRole background);

// A role of a control's own palette that the style draws an outline of the control from,
// and the colour it makes of it.
struct OutlineRole {
    QPalette::ColorRole role;
    QColor (*drawn)(const QColor& role);
};

// Gives a window its layout colours and keeps them right when the palette changes while
// the program runs (a desktop switching between light and dark). Owned by the window.
class LayoutColours : public QObject {
public:
    // Paints `window` in the button-face colour.
    explicit LayoutColours(QWidget* window);

    // Draws the text of `widget`, a descendant of the window, in `ink`. A push button's
    // caption stands on the button face, an edit's text on the base colour, anything
    // else on the window colour.
    void setInk(QWidget* widget, Ink ink);

    // Makes the outlines of the check boxes, radio buttons and group boxes inside `area`
    // (those it holds now) stand out from the window. Their palettes are this object's
    // to set from then on.
    void outlineControls(QWidget* area);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Inked {
        QPointer<QWidget> widget;
        Ink ink;
        QPalette::ColorRole text;
        QPalette::ColorRole background;
    };

    struct Outlined {
        QPointer<QWidget> widget;
        std::span<const OutlineRole> roles;
    };

    void apply();
    void applyInk(const Inked& inked) const;
    void applyOutline(const Outlined& outlined) const;

    QWidget* window_;
    std::vector<Inked> inked_;
    std::vector<Outlined> outlined_;
};

}  // namespace numeon
