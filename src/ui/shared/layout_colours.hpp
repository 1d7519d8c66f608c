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

#include <QObject>
#include <QPalette>
#include <QPointer>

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

// WCAG 2 contrast ratio of two opaque colours: 1 (same luminance) to 21 (black on white).
double contrastRatio(const QColor& a, const QColor& b);

// The colour for text of `ink` drawn in the palette role `text` over the role `background`.
QColor inkColour(Ink ink, const QPalette& palette, QPalette::ColorRole text,
                 QPalette::ColorRole background);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Inked {
        QPointer<QWidget> widget;
        Ink ink;
        QPalette::ColorRole text;
        QPalette::ColorRole background;
    };

    void apply();
    void applyInk(const Inked& inked) const;

    QWidget* window_;
    std::vector<Inked> inked_;
};

}  // namespace numeon
