// The main window as it is laid out: frame, controls, tab order and status-bar hints.

#include <QCheckBox>
#include <QCursor>
#include <QFontMetrics>
#include <QGroupBox>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>

#include "calc_window_fixture.hpp"
#include "changelog_version.hpp"
#include "ui/calc/control_table.hpp"

namespace numeon::test {
namespace {

// The text a control shows as its caption, whatever its kind.
QString captionOf(const QWidget* w) {
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(w)) return group->title();
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    return {};
}

// Whether a caption is drawn whole inside its control, with a little room to spare.
// Check boxes and radio buttons draw an indicator before the text, and the etched
// group boxes their title 8 pixels in from the left edge.
void expectCaptionFits(const QWidget* w, const QString& caption) {
    constexpr int kMargin = 2;
    const QFontMetrics metrics(w->font());
    const bool check = qobject_cast<const QCheckBox*>(w) != nullptr;
    if (check || qobject_cast<const QRadioButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(w);
        option.text = caption;
        const QRect text = w->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, w);
        EXPECT_LE(metrics.horizontalAdvance(caption), text.width()) << "\"" << caption.toStdString() << "\" is cut";
        EXPECT_LE(text.right(), w->width() - 1);
        return;
    }
    const int left = qobject_cast<const QGroupBox*>(w) ? 8 : 0;
    EXPECT_LT(left + metrics.horizontalAdvance(caption), w->width() - kMargin)
        << "\"" << caption.toStdString() << "\" is cut";
    EXPECT_LE(metrics.height(), w->height()) << "\"" << caption.toStdString() << "\" is too tall";
}

TEST_F(CalcWindowTest, FrameIsFixedWithMenuPanelAndStatusBar) {
    ASSERT_FALSE(projectVersion().isEmpty());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Numeon ") + projectVersion());
    const int menuHeight = window.menuBar()->height();
    EXPECT_GT(menuHeight, 0);
    EXPECT_EQ(window.menuBar()->geometry(), QRect(0, 0, 316, menuHeight));
    auto* panel = window.findChild<QWidget*>("Panel2");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->geometry(), QRect(0, menuHeight, 316, 199));
    EXPECT_EQ(window.statusBar()->geometry(), QRect(0, menuHeight + 199, 316, 19));
    EXPECT_EQ(window.size(), QSize(316, menuHeight + 218)) << "client area 316 x 218 below the menu";
    EXPECT_EQ(window.minimumSize(), window.size());
    EXPECT_EQ(window.maximumSize(), window.size());
    EXPECT_FALSE(window.statusBar()->isSizeGripEnabled());
    // The menus are separate windows; they must be drawn in the layout's face too, not
    // in the system's default one.
    for (const char* name : {"mn1Edit", "mn1Help"}) {
        auto* menu = window.findChild<QMenu*>(name);
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_EQ(QFontInfo(menu->font()).family(), QStringLiteral("Liberation Sans")) << name;
        EXPECT_EQ(menu->font().pixelSize(), 11) << name;
    }

    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);

    const QSize before = window.size();
    window.resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), before) << "the window can be resized";
}

TEST_F(CalcWindowTest, EveryControlHasItsPlaceCaptionAndFont) {
    auto* panel = window.findChild<QWidget*>("Panel2");
    ASSERT_NE(panel, nullptr);
    for (const ControlRow& row : kControlTable) {
        SCOPED_TRACE(std::string(row.name));
        QWidget* w = control(std::string(row.name).c_str());
        if (!w) continue;
        EXPECT_EQ(w->parentWidget(), panel);
        EXPECT_TRUE(w->isVisible());
        if (row.kind == ControlKind::Indicator) {
            // The bracket indicator sizes itself to its text from its top-left corner.
            EXPECT_EQ(w->pos(), QPoint(row.left, row.top));
            const QFontMetrics metrics(w->font());
            EXPECT_EQ(w->size(), QSize(metrics.horizontalAdvance(captionOf(w)) + 4, metrics.height() + 4));
        } else {
            EXPECT_EQ(w->geometry(), QRect(row.left, row.top, row.width, row.height));
        }
        EXPECT_EQ(captionOf(w), qs(row.caption));
        EXPECT_EQ(w->font().pixelSize(), row.font.pixelSize);
        EXPECT_EQ(w->font().bold(), row.font.bold);
        if (row.font.black) {
            const QPalette::ColorRole role =
                row.kind == ControlKind::Display ? QPalette::Text : QPalette::ButtonText;
            EXPECT_EQ(w->palette().color(role), QColor(Qt::black));
        }
        if (!captionOf(w).isEmpty() && row.kind != ControlKind::Display) expectCaptionFits(w, captionOf(w));
    }

    // The items of the angle-unit group, and the captions of the inverse functions.
    for (QRadioButton* item : control("rgDeg")->findChildren<QRadioButton*>()) {
        SCOPED_TRACE(item->text().toStdString());
        EXPECT_TRUE(control("rgDeg")->rect().contains(item->geometry()));
        expectCaptionFits(item, item->text());
    }
    control<QCheckBox>("cbInv")->setChecked(true);
    for (const char* name : {"btSin", "btCos", "btTan", "btCtg", "btSquare", "btLogN"}) {
        SCOPED_TRACE(name);
        expectCaptionFits(control(name), control<QPushButton>(name)->text());
    }
    // The bracket indicator stays inside its frame, also at a two-digit depth.
    for (int i = 0; i < 12; ++i) click("btLBrac");
    EXPECT_EQ(bracket(), QStringLiteral("(=12"));
    EXPECT_TRUE(control("gbBr")->geometry().contains(control("stP")->geometry()));
}

// Tab walks the stops in the order the layout gives; the angle-unit group is one stop,
// entered at its selected item. The focus sink and the display are never Tab targets.
TEST_F(CalcWindowTest, TabWalksTheStopsInOrder) {
    const std::vector<std::string> stops = {
        "btClear", "btBkSpace", "bt1",     "bt2",   "bt3",   "bt4",   "bt5",      "bt6",    "bt7",
        "bt8",     "bt9",       "bt0",     "btPlusMinus",    "btFormer",          "btMul",  "btDiv",
        "btSum",   "btDec",     "btPow",   "btRes", "btSin", "btCos", "btTan",    "btCtg",  "btSquare",
        "btLogN",  "cbInv",     "rgDegItem1",       "btPi",  "biE",   "btLBrac",  "btRBrac"};
    auto press = [this](Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(focused(), Qt::Key_Tab, modifiers);
        return nameOf(focused());
    };
    control("btClear")->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 1; i <= stops.size(); ++i)
        EXPECT_EQ(press(Qt::NoModifier), stops[i % stops.size()]) << "Tab number " << i;
    for (std::size_t i = stops.size(); i-- > 0;)
        EXPECT_EQ(press(Qt::ShiftModifier), stops[i]) << "Shift+Tab back to " << stops[i];

    window.ParkFocus();
    EXPECT_EQ(press(Qt::NoModifier), "btLBrac") << "Tab from edHide";
    window.ParkFocus();
    EXPECT_EQ(press(Qt::ShiftModifier), "biE") << "Shift+Tab from edHide";

    // With radians selected, the group is entered at "Рад".
    window.FormKeyUp('D');
    control("cbInv")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(press(Qt::NoModifier), "rgDegItem0");
    EXPECT_EQ(press(Qt::NoModifier), "btPi");
}

// The status bar shows the hint of the control under the pointer, or of the nearest
// enclosing control with one, each time the event loop is about to wait.
TEST_F(CalcWindowTest, StatusBarShowsTheHintUnderThePointer) {
    auto* panel = window.findChild<QWidget*>("Panel2");
    ASSERT_NE(panel, nullptr);
    QWidget* degrees = radioItem(1);
    ASSERT_NE(degrees, nullptr);
    struct HintCase {
        const char* where;
        QWidget* widget;
        QPoint at;  // in the widget
        QString hint;
    };
    const HintCase cases[] = {
        {"bt0", control("bt0"), {18, 14}, QStringLiteral("Ввод \"0\"")},
        {"bt7", control("bt7"), {18, 14}, QStringLiteral("Ввод \"7\"")},
        {"panel between bt7 and bt8", panel, {46, 80}, QString()},
        {"btClear", control("btClear"), {18, 14}, QStringLiteral("Очиска регистров (Клавиша <Esc>)")},
        {"radio item inside rgDeg", degrees, {5, 8}, QStringLiteral("Системы измерения углов градусы/радианы (\"d\")")},
        {"frame of gbFn beside cbInv", control("gbFn"), {2, 20}, QString()},
        {"btLBrac", control("btLBrac"), {18, 14}, QStringLiteral("Открыть скобку (Клавиша <(>)")},
        {"stP", control("stP"), {5, 5}, QString()},
        {"edInOut", control("edInOut"), {100, 12}, QStringLiteral("Поле вывода результата")},
        {"frame of gbBr", control("gbBr"), {3, 30}, QString()},
        {"biE", control("biE"), {20, 14}, QStringLiteral("Число е (Клавиша \"E\")")},
        {"status bar", window.statusBar(), {100, 10}, QString()},
    };
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.where);
        const QPoint global = c.widget->mapToGlobal(c.at);
        QCursor::setPos(global);
        ASSERT_EQ(QCursor::pos(), global);
        ASSERT_EQ(QApplication::widgetAt(global), c.widget) << "the pointer is over "
                                                             << nameOf(QApplication::widgetAt(global));
        spinEventLoop(30);
        EXPECT_EQ(window.statusBar()->currentMessage(), c.hint);
    }

    // While a menu is open its entries rule the bar: the Help title shows its hint, its
    // items have none. Once it closes the bar follows the pointer again.
    auto* help = window.findChild<QMenu*>("mn1Help");
    ASSERT_NE(help, nullptr);
    window.menuBar()->setActiveAction(help->menuAction());
    ASSERT_TRUE(QTest::qWaitFor([help] { return help->isVisible(); }, 2000));
    spinEventLoop(30);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Справка"));
    help->setActiveAction(action("mn1HelpAbout"));
    spinEventLoop(30);
    EXPECT_EQ(window.statusBar()->currentMessage(), QString());
    help->close();
    window.menuBar()->setActiveAction(nullptr);
    QCursor::setPos(control("bt5")->mapToGlobal(QPoint(18, 14)));
    ASSERT_TRUE(QTest::qWaitFor([help] { return !help->isVisible(); }, 2000));
    spinEventLoop(30);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Ввод \"5\""));

    for (const QWidget* w : window.findChildren<QWidget*>()) {
        EXPECT_TRUE(w->toolTip().isEmpty()) << nameOf(w) << " has a tooltip";
        EXPECT_TRUE(w->statusTip().isEmpty()) << nameOf(w) << " has Qt's own status tip";
    }
}

}  // namespace
}  // namespace numeon::test
