#include "ui/shared/layout_colours.hpp"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

namespace numeon {

namespace {

QColor layoutColour(Ink ink) {
    switch (ink) {
    case Ink::Black: return QColor(0x00, 0x00, 0x00);
    case Ink::Navy: return QColor(0x00, 0x00, 0x80);
    case Ink::Blue: return QColor(0x00, 0x00, 0xff);
    case Ink::WindowText: break;
    }
    return {};
}

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double relativeLuminance(const QColor& c) {
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

QColor asIs(const QColor& colour) { return colour; }

// The colour's hue and saturation at the least change of lightness, away from the
// background, at which what is drawn of it reaches the wanted contrast; white or black if
// none does.
QColor awayFrom(const QColor& colour, const QColor& background, double wanted,
                QColor (*drawn)(const QColor&) = asIs) {
    const bool lighter = contrastRatio(Qt::white, background) >= contrastRatio(Qt::black, background);
    const QColor hsl = colour.toHsl();
    auto at = [&](float lightness) {
        return QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), lightness).toRgb();
    };
    auto reaches = [&](float lightness) { return contrastRatio(drawn(at(lightness)), background) >= wanted; };
    float near = hsl.lightnessF();
    float far = lighter ? 1.0f : 0.0f;
    if (!reaches(far)) return at(far);
    for (int step = 0; step < 16; ++step) {
        const float middle = (near + far) / 2;
        (reaches(middle) ? far : near) = middle;
    }
    return at(far);
}

// Light text on a darker window.
bool isDarkScheme(const QPalette& palette) {
    return palette.color(QPalette::WindowText).lightness() > palette.color(QPalette::Window).lightness();
}

// The roles a widget draws its text with, and what lies behind that text.
std::pair<QPalette::ColorRole, QPalette::ColorRole> textRolesOf(const QWidget* widget) {
    if (qobject_cast<const QPushButton*>(widget)) return {QPalette::ButtonText, QPalette::Button};
    if (qobject_cast<const QLineEdit*>(widget)) return {QPalette::Text, QPalette::Base};
    return {QPalette::WindowText, QPalette::Window};
}

// How Fusion draws the outlines of the controls, from roles of their own palettes: the box
// of a check box and the circle of a radio button in shades of the control's Window
// colour, which serves nothing else there (neither paints a background of its own), and
// in a shade of Highlight while the control shows the keyboard focus (as is its focus
// frame). The etched frame of a group box is drawn in Light, with Dark beside it as its
// shadow; the toolkit's own group frame is a picture, which Light leaves alone.
QColor checkBoxBorder(const QColor& window) { return window.darker(140).lighter(110); }
QColor radioCircle(const QColor& window) { return window.darker(150); }
QColor focusOutline(const QColor& highlight) {
    QColor outline = highlight.darker(125);
    if (outline.value() > 160) outline.setHsl(outline.hue(), outline.saturation(), 160);
    return outline;
}

constexpr OutlineRole kCheckBoxOutline[] = {{QPalette::Window, checkBoxBorder},
                                            {QPalette::Highlight, focusOutline}};
constexpr OutlineRole kRadioButtonOutline[] = {{QPalette::Window, radioCircle},
                                               {QPalette::Highlight, focusOutline}};
constexpr OutlineRole kGroupBoxOutline[] = {{QPalette::Light, asIs}};

std::span<const OutlineRole> outlineRolesOf(const QWidget* widget) {
    if (qobject_cast<const QCheckBox*>(widget)) return kCheckBoxOutline;
    if (qobject_cast<const QRadioButton*>(widget)) return kRadioButtonOutline;
    if (qobject_cast<const QGroupBox*>(widget)) return kGroupBoxOutline;
    return {};
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor inkColour(Ink ink, const QPalette& palette, QPalette::ColorRole text,
                 QPalette::ColorRole background) {
    // The layouts were drawn for light desktops, where their inks read well (7.4:1 and
    // more). Nothing is computed there, which also keeps the start-up free of it.
    if (!isDarkScheme(palette)) return ink == Ink::WindowText ? palette.color(text) : layoutColour(ink);
    // On a dark one, the scheme's own colour for such text; navy has no counterpart, so
    // it stays navy until it is adjusted.
    const QColor behind = palette.color(background);
    const QColor scheme = ink == Ink::Navy  ? layoutColour(ink)
                          : ink == Ink::Blue ? palette.color(QPalette::Link)
                                             : palette.color(text);
    if (contrastRatio(scheme, behind) >= kReadableContrast) return scheme;
    return awayFrom(scheme, behind, kAdjustedContrast);
}

LayoutColours::LayoutColours(QWidget* window) : QObject(window), window_(window) {
    apply();
    window->installEventFilter(this);
}

void LayoutColours::setInk(QWidget* widget, Ink ink) {
    const auto [text, background] = textRolesOf(widget);
    inked_.push_back({widget, ink, text, background});
    applyInk(inked_.back());
}

void LayoutColours::outlineControls(QWidget* area) {
    for (QWidget* widget : area->findChildren<QWidget*>()) {
        const std::span<const OutlineRole> roles = outlineRolesOf(widget);
        if (roles.empty()) continue;
        outlined_.push_back({widget, roles});
        applyOutline(outlined_.back());
    }
}

bool LayoutColours::eventFilter(QObject* watched, QEvent* event) {
    // A new application palette reaches the window as a palette change, and so does the
    // window colour set below; setting the same colours again changes nothing.
    if (watched == window_ && event->type() == QEvent::PaletteChange) apply();
    return QObject::eventFilter(watched, event);
}

void LayoutColours::apply() {
    // The button face as the window colour, set on the window colour rather than as the
    // background role: children inherit the role, and a label on a Button background
    // would draw in the button-text colour instead of its own.
    QPalette face = window_->palette();
    if (face.color(QPalette::Window) != face.color(QPalette::Button)) {
        face.setColor(QPalette::Window, face.color(QPalette::Button));
        window_->setPalette(face);
    }
    for (const Inked& inked : inked_) applyInk(inked);
    for (const Outlined& outlined : outlined_) applyOutline(outlined);
}

void LayoutColours::applyInk(const Inked& inked) const {
    if (!inked.widget) return;
    // From the window's palette: when the application palette changes, the window hears
    // of it before its children have taken the new colours.
    const QColor colour = inkColour(inked.ink, window_->palette(), inked.text, inked.background);
    QPalette palette = inked.widget->palette();
    if (palette.isBrushSet(QPalette::Active, inked.text) && palette.color(inked.text) == colour) return;
    palette.setColor(inked.text, colour);
    inked.widget->setPalette(palette);
}

void LayoutColours::applyOutline(const Outlined& outlined) const {
    QWidget* widget = outlined.widget;
    if (!widget) return;
    // On a light palette the style's own outlines are kept and nothing is computed; roles
    // set under a dark one are given back to the parent. A palette of only the adjusted
    // roles leaves everything else to come from the parent.
    const QPalette& scheme = window_->palette();
    QPalette adjusted;
    if (isDarkScheme(scheme)) {
        const QColor window = scheme.color(QPalette::Window);
        for (const OutlineRole& r : outlined.roles) {
            const QColor own = scheme.color(r.role);
            if (contrastRatio(r.drawn(own), window) < kGraphicsContrast)
                adjusted.setColor(r.role, awayFrom(own, window, kAdjustedGraphicsContrast, r.drawn));
        }
    }
    // (A widget's palette marks only its own roles as set, not those it inherits.)
    const QPalette& own = widget->palette();
    const bool unchanged = own.resolveMask() == adjusted.resolveMask() &&
                           std::ranges::all_of(outlined.roles, [&](const OutlineRole& r) {
                               return !adjusted.isBrushSet(QPalette::Active, r.role) ||
                                      own.color(r.role) == adjusted.color(r.role);
                           });
    if (!unchanged) widget->setPalette(adjusted);
}

}  // namespace numeon
