// The windows under light and dark colour schemes. Every text is measured on the rendered
// pixels: what lies behind it is the colour that covers most of its area, its ink the
// pixel that stands out most from that (one fully inside a glyph); the two must reach
// WCAG's 4.5:1. The outlines that show the state of a control (a check box's box, a
// radio button's circle, a group frame) must stand out from the window at 3:1 on a dark
// scheme. A dark scheme must give dark windows, also when it arrives while the program
// runs, and the pictures must stand out on every scheme. The screenshots in docs/ must
// show the windows as they are.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/about/aboutfrm.hpp"
#include "ui/calc/calcfrm.hpp"
#include "ui/shared/default_error_box.hpp"
#include "ui/shared/layout_colours.hpp"
#include "modal_box.hpp"
#include "ui/shared/resources.hpp"

namespace numeon {
namespace {

// --- colour schemes ----------------------------------------------------------------------

struct RoleColour {
    QPalette::ColorRole role;
    QRgb colour;
};

QPalette paletteOf(std::initializer_list<RoleColour> roles) {
    QPalette palette;
    for (const RoleColour& r : roles) palette.setColor(r.role, QColor::fromRgb(r.colour));
    return palette;
}

// The palette Qt 6.4's GTK platform theme builds from GTK_THEME=Adwaita:dark (read from
// QApplication::palette() under XDG_CURRENT_DESKTOP=GNOME on Debian 12).
QPalette adwaitaDark() {
    using P = QPalette;
    return paletteOf({{P::WindowText, 0xf0f0f0}, {P::Button, 0x323232},     {P::Light, 0x4b4b4b},
                      {P::Midlight, 0x2a2a2a},   {P::Dark, 0x212121},       {P::Mid, 0x262626},
                      {P::Text, 0xf0f0f0},       {P::BrightText, 0x4b4b4b}, {P::ButtonText, 0xf0f0f0},
                      {P::Base, 0x242424},       {P::Window, 0x323232},     {P::Shadow, 0x191919},
                      {P::Highlight, 0x308cc6},  {P::HighlightedText, 0xf0f0f0},
                      {P::Link, 0x308cc6},       {P::LinkVisited, 0xff00ff}, {P::AlternateBase, 0x2b2b2b}});
}

// The main colours of KDE's Breeze Dark scheme, as a Plasma desktop hands them to Qt
// programs; the shades come from the button colour.
QPalette breezeDark() {
    QPalette palette(QColor(0x31, 0x36, 0x3b), QColor(0x31, 0x36, 0x3b));
    using P = QPalette;
    for (const RoleColour& r : {RoleColour{P::WindowText, 0xeff0f1}, {P::Text, 0xeff0f1},
                                {P::ButtonText, 0xeff0f1}, {P::Base, 0x232629},
                                {P::AlternateBase, 0x31363b}, {P::Highlight, 0x3daee9},
                                {P::Link, 0x2980b9}})
        palette.setColor(r.role, QColor::fromRgb(r.colour));
    return palette;
}

// A dark palette an application derives from one colour: Qt fills in the rest.
QPalette derivedDark() { return QPalette(QColor(0x30, 0x30, 0x30)); }

struct Scheme {
    const char* name;
    std::function<QPalette()> palette;
    bool dark;
};

// The palette the platform gave when the tests started: the light scheme.
const QPalette& platformPalette() {
    static const QPalette palette = QApplication::palette();
    return palette;
}

void PrintTo(const Scheme& scheme, std::ostream* os) { *os << scheme.name; }

const Scheme kSchemes[] = {
    {"Light", [] { return platformPalette(); }, false},
    {"AdwaitaDark", adwaitaDark, true},
    {"BreezeDark", breezeDark, true},
    {"DerivedDark", derivedDark, true},
};

// --- measuring rendered text -------------------------------------------------------------

struct TextArea {
    std::string name;
    QRect rect;  // in the window's coordinates
};

// The colour that covers most of an area.
QColor dominantColour(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) best = it.key(), most = it.value();
    return QColor::fromRgb(best);
}

struct Measured {
    QColor background, ink;
    double contrast;
};

// The pixel of an area that stands out most from a background.
Measured standingOut(const QImage& image, QRect area, const QColor& background) {
    area &= image.rect();
    Measured m{background, background, 1.0};
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            if (const double c = contrastRatio(pixel, background); c > m.contrast) m = {background, pixel, c};
        }
    return m;
}

Measured measure(const QImage& image, const QRect& area) {
    return standingOut(image, area, dominantColour(image, area & image.rect()));
}

std::string nameOf(const QWidget* w, const QString& text) {
    return (w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName()).toStdString() +
           " (" + text.simplified().toStdString() + ")";
}

// Where each text of a window is drawn, found by kind of control: button captions and
// edits inside their bevels, label texts, the text parts of check boxes and radio
// buttons, group titles in their top edge, and the menu titles.
std::vector<TextArea> textAreasOf(QWidget* window) {
    std::vector<TextArea> areas;
    auto add = [&](QWidget* w, const QString& text, QRect rect) {
        if (text.trimmed().isEmpty()) return;
        areas.push_back({nameOf(w, text), QRect(w->mapTo(window, rect.topLeft()), rect.size())});
    };
    constexpr int kBevel = 3;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window) continue;
        if (auto* check = qobject_cast<QCheckBox*>(w)) {
            QStyleOptionButton option;
            option.initFrom(check);
            option.text = check->text();
            add(w, check->text(), w->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, w));
        } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            QStyleOptionButton option;
            option.initFrom(radio);
            option.text = radio->text();
            add(w, radio->text(), w->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, w));
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            add(w, button->text(), w->rect().adjusted(kBevel, kBevel, -kBevel, -kBevel));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            add(w, edit->text(), w->rect().adjusted(kBevel, kBevel, -kBevel, -kBevel));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            add(w, label->text(), w->rect());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            add(w, group->title(), QRect(0, 0, w->width(), w->fontMetrics().height()));
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* action : bar->actions()) add(w, action->text(), bar->actionGeometry(action));
        }
    }
    return areas;
}

void expectEveryTextReads(QWidget* window, const char* windowName) {
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::vector<TextArea> areas = textAreasOf(window);
    EXPECT_FALSE(areas.empty()) << windowName;
    for (const TextArea& area : areas) {
        const Measured m = measure(image, area.rect);
        EXPECT_GE(m.contrast, kReadableContrast)
            << windowName << ": " << area.name << " in " << m.ink.name().toStdString() << " on "
            << m.background.name().toStdString();
        ::testing::Test::RecordProperty(std::string(windowName) + ": " + area.name,
                                        QString::number(m.contrast, 'f', 2).toStdString() + " (" +
                                            m.ink.name().toStdString() + " on " +
                                            m.background.name().toStdString() + ")");
    }
}

// --- measuring the outlines of controls --------------------------------------------------

struct ControlPart {
    QWidget* control;
    std::string name;
    QRect rect;  // in the window's coordinates
};

// Where the parts of a window's controls that show their state or their extent are drawn:
// the box of an unticked check box and the empty circle of a radio button (their whole
// indicator: its border or its fill may be what shows it), and each edge of a group
// frame below its title (a band two pixels wide: an etched frame is two lines).
std::vector<ControlPart> outlinesOf(QWidget* window) {
    std::vector<ControlPart> parts;
    auto add = [&](QWidget* w, const char* part, const QRect& rect) {
        parts.push_back({w, nameOf(w, part), QRect(w->mapTo(window, rect.topLeft()), rect.size())});
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window) continue;
        const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
        if (check || qobject_cast<QRadioButton*>(w)) {
            auto* button = static_cast<QAbstractButton*>(w);
            if (button->isChecked()) continue;
            QStyleOptionButton option;
            option.initFrom(button);
            add(w, check ? "box" : "circle",
                w->style()->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator,
                                           &option, w));
        } else if (qobject_cast<QGroupBox*>(w)) {
            constexpr int kBand = 2;
            const int top = w->fontMetrics().height();
            const int height = w->height() - top;
            add(w, "left edge", QRect(0, top, kBand, height));
            add(w, "right edge", QRect(w->width() - kBand, top, kBand, height));
            add(w, "bottom edge", QRect(0, w->height() - kBand, w->width(), kBand));
        }
    }
    return parts;
}

// How many pixels of two pictures differ in colour; all of them if the sizes differ.
// (Pictures read from files carry a colour space and format of their own, which do not
// count.)
qsizetype differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return qsizetype(a.width()) * a.height();
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    qsizetype count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column)
            count += x.pixel(column, row) != y.pixel(column, row);
    return count;
}

// The measure itself, against published WCAG figures (as WebAIM's checker gives them).
TEST(ContrastRatio, MatchesWcagFigures) {
    struct Case {
        QRgb a, b;
        double ratio;
    };
    for (const Case& c : {Case{0x000000, 0xffffff, 21.0}, Case{0x777777, 0xffffff, 4.48},
                          Case{0x0000ff, 0xffffff, 8.59}, Case{0x000080, 0xffffff, 16.0},
                          Case{0xffffff, 0xffffff, 1.0}}) {
        EXPECT_NEAR(contrastRatio(QColor::fromRgb(c.a), QColor::fromRgb(c.b)), c.ratio, 0.01)
            << QColor::fromRgb(c.a).name().toStdString();
        EXPECT_DOUBLE_EQ(contrastRatio(QColor::fromRgb(c.a), QColor::fromRgb(c.b)),
                         contrastRatio(QColor::fromRgb(c.b), QColor::fromRgb(c.a)));
    }
}

// --- the windows -------------------------------------------------------------------------

struct Windows {
    QTemporaryDir noHelp;  // the help file is missing, so Help shows a warning box
    TfmCalc calc;
    TAboutBox about;

    Windows() {
        calc.SetHelpDirectory(noHelp.path());
        calc.show();
        about.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&calc));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&about));
    }
    QAction* helpAction() const { return calc.findChild<QAction*>(QStringLiteral("mn1HelpShow")); }
};

class ColourSchemeTest : public ::testing::TestWithParam<Scheme> {
protected:
    void SetUp() override {
        platformPalette();
        QApplication::setPalette(GetParam().palette());
    }
    void TearDown() override { QApplication::setPalette(platformPalette()); }
};

TEST_P(ColourSchemeTest, EveryTextReadsOnWhatLiesBehindIt) {
    Windows windows;
    expectEveryTextReads(&windows.calc, "main window");
    expectEveryTextReads(&windows.about, "About window");
    // The calculator's own message box, and the default error box of a failed command.
    whileModalOpen([&] { windows.helpAction()->trigger(); },
                   [](QWidget* box) { expectEveryTextReads(box, "message box"); });
    auto failedCommand = [&] { runCommand(&windows.calc, [] { throw std::runtime_error("Fault"); }); };
    whileModalOpen(failedCommand, [](QWidget* box) { expectEveryTextReads(box, "error box"); });
}

// A dark desktop gets a dark calculator: the windows take the scheme's button face and
// the display its base colour, measured on the rendering.
TEST_P(ColourSchemeTest, WindowsTakeTheSchemesSurfaces) {
    Windows windows;
    const QPalette scheme = QApplication::palette();
    for (QWidget* window : {static_cast<QWidget*>(&windows.calc), static_cast<QWidget*>(&windows.about)}) {
        const QImage image = window->grab().toImage();
        EXPECT_EQ(dominantColour(image, image.rect()), scheme.color(QPalette::Button))
            << window->objectName().toStdString();
    }
    QWidget* display = windows.calc.control("edInOut");
    const QImage image = display->grab().toImage();
    EXPECT_EQ(dominantColour(image, image.rect().adjusted(3, 3, -3, -3)), scheme.color(QPalette::Base));
    const QColor face = scheme.color(QPalette::Button);
    EXPECT_EQ(contrastRatio(face, Qt::white) > contrastRatio(face, Qt::black), GetParam().dark)
        << "white text should read best on a dark face, black on a light one";
}

// The globe of the About window stands out from the window, and so does the application
// icon from a title bar in the window colour: some part of each at WCAG's 3:1 for graphics.
TEST_P(ColourSchemeTest, PicturesStandOut) {
    Windows windows;
    QWidget* globe = windows.about.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
    ASSERT_NE(globe, nullptr);
    const QImage about = windows.about.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GE(measure(about, QRect(globe->mapTo(&windows.about, QPoint()), globe->size())).contrast, 3.0);

    const QColor titleBar = QApplication::palette().color(QPalette::Window);
    for (int size : {16, 32}) {
        QImage icon(size + 4, size + 4, QImage::Format_RGB32);
        icon.fill(titleBar);
        QPainter(&icon).drawPixmap(2, 2, applicationIcon().pixmap(size));
        EXPECT_GE(measure(icon, icon.rect()).contrast, 3.0) << size << " px";
    }
}

// Gives a control the keyboard focus as a keyboard user does, with Tab from the stop
// before it: from Qt 6.11 on, the style shows the focus only where a key moved it, not
// for a focus set by the program. Tab enters a group of radio buttons at its checked
// one, and the arrow keys move on from there, checking each button they reach while the
// one they leave is checked; so the group's check is taken off first, and the empty
// circle, reached by the arrows, stays empty as it was measured at rest.
void tabInto(QWidget* control) {
    auto* radio = qobject_cast<QRadioButton*>(control);
    if (radio) {
        for (QRadioButton* sibling : radio->parentWidget()->findChildren<QRadioButton*>()) {
            const bool exclusive = sibling->autoExclusive();
            sibling->setAutoExclusive(false);
            sibling->setChecked(false);
            sibling->setAutoExclusive(exclusive);
        }
    }
    QWidget* before = control->previousInFocusChain();
    while (before != control && !(before->isVisible() && before->isEnabled() && (before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    for (int arrow = 0; radio && !radio->hasFocus() && QApplication::focusWidget() && arrow < 4; ++arrow)
        QTest::keyClick(QApplication::focusWidget(), arrow % 2 ? Qt::Key_Up : Qt::Key_Left);
}

// The box of the inverse switch, the empty circle of an angle unit and the edges of the
// group frames stand out from the window colour beside them at WCAG's 3:1 for the parts
// of a control that show its state, on the rendering: at rest, and the box and the circle
// also while they show the keyboard focus. At rest on the light scheme the style's own
// outlines are kept as drawn (the screenshots hold them); their figures are recorded.
TEST_P(ColourSchemeTest, ControlOutlinesStandOut) {
    Windows windows;
    const QColor window = QApplication::palette().color(QPalette::Button);
    auto check = [&](const ControlPart& part, const char* state, bool required) {
        const QImage image = windows.calc.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const Measured m = standingOut(image, part.rect, window);
        const std::string name = part.name + ", " + state;
        if (required) {
            EXPECT_GE(m.contrast, kGraphicsContrast)
                << name << ": " << m.ink.name().toStdString() << " on " << window.name().toStdString();
        }
        ::testing::Test::RecordProperty(name, QString::number(m.contrast, 'f', 2).toStdString() + " (" +
                                                  m.ink.name().toStdString() + " on " +
                                                  window.name().toStdString() + ")");
    };
    const std::vector<ControlPart> parts = outlinesOf(&windows.calc);
    ASSERT_EQ(parts.size(), 11u) << "a box, an empty circle and three frames of three edges each";
    for (const ControlPart& part : parts) check(part, "at rest", GetParam().dark);

    windows.calc.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&windows.calc));
    for (const ControlPart& part : parts) {
        if (qobject_cast<QGroupBox*>(part.control)) continue;
        tabInto(part.control);
        ASSERT_TRUE(part.control->hasFocus())
            << part.name << ": Tab went to " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
        check(part, "focused", true);
    }
}

INSTANTIATE_TEST_SUITE_P(Schemes, ColourSchemeTest, ::testing::ValuesIn(kSchemes),
                         [](const ::testing::TestParamInfo<Scheme>& param) {
                             return std::string(param.param.name);
                         });

// A scheme that changes while the program runs (the desktop switched to dark and back)
// gives exactly the windows that start under it.
TEST(ColourSchemeChange, WindowsFollowAPaletteChangeWhileShown) {
    platformPalette();
    auto grabs = [](Windows& w) { return std::pair(w.calc.grab().toImage(), w.about.grab().toImage()); };
    Windows running;
    for (const QPalette& palette : {adwaitaDark(), platformPalette()}) {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
        const auto followed = grabs(running);
        Windows fresh;
        const auto started = grabs(fresh);
        EXPECT_EQ(differingPixels(followed.first, started.first), 0) << "main window";
        EXPECT_EQ(differingPixels(followed.second, started.second), 0) << "About window";
    }
    QApplication::setPalette(platformPalette());
}

// The windows look exactly as the screenshots in docs/ show them, taken of the program on
// an X server (the offscreen rendering is pixel for pixel the same): under the light
// scheme as they always did, and under Adwaita:dark through Qt's GTK platform theme as
// the palette above has it. The pictures were taken with Qt 6.4 (Debian 12); another
// toolkit release rasterises glyphs differently, so there the comparison says nothing.
TEST(Screenshots, WindowsLookAsInTheDocumentation) {
    if (!QByteArray(qVersion()).startsWith("6.4."))
        GTEST_SKIP() << "the screenshots were taken with Qt 6.4, this is Qt " << qVersion();
    struct Shot {
        QPalette palette;
        const char* mainWindow;
        const char* about;
    };
    for (const Shot& shot : {Shot{platformPalette(), "main-window.png", "about.png"},
                             Shot{adwaitaDark(), "main-window-dark.png", "about-dark.png"}}) {
        QApplication::setPalette(shot.palette);
        Windows windows;
        const std::pair<QWidget*, const char*> pictures[] = {{&windows.calc, shot.mainWindow},
                                                             {&windows.about, shot.about}};
        for (const auto& [window, file] : pictures) {
            const QImage picture(QDir(QStringLiteral(NUMEON_DOCS_DIR)).filePath(QString::fromLatin1(file)));
            ASSERT_FALSE(picture.isNull()) << file;
            EXPECT_EQ(differingPixels(window->grab().toImage(), picture), 0)
                << "the window no longer looks like docs/" << file
                << "; if that is meant, take the screenshots again (scripts/screenshots.sh)";
        }
    }
    QApplication::setPalette(platformPalette());
}

}  // namespace
}  // namespace numeon
