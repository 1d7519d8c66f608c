/*
 * Tests the About window by driving it with synthesized keys, mouse events and accessibility
 * calls, then reading back widget state, rendered pixels and the list of addresses it asked to
 * open. A fixture gives each test its own box, whose URL opener is replaced by a recorder, so a
 * clicked link starts no outside program; a flag decides whether that opener reports success.
 * Widgets are found by object name, which makes those names part of what the tests depend on.
 * Geometry, fonts and colours are compared with exact expected values, apart from a small
 * tolerance for ink colour. One test outside the fixture checks the application icon.
 */
#include "ui/about/aboutfrm.hpp"
#include "ui/shared/resources.hpp"

#include "changelog_version.hpp"
#include "modal_box.hpp"

#include <QAccessible>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace numeon {
namespace {

const QColor kNavy(0x00, 0x00, 0x80);
const QColor kBlue(0x00, 0x00, 0xff);
// Adjacent string literals join at compile time. The label shows the address without this scheme,
// and the click test relies on the URL ending with the shown text.
const QString kEmailUrl = QStringLiteral("mailto:" NUMEON_MAKER_EMAIL);
const QString kSiteUrl = QStringLiteral(NUMEON_MAKER_SITE);

// The two link labels and what each opens.
struct LinkCase {
    // Object name, as part() looks it up.
    const char* name;
    QString url;
};
// Must stay below the two URLs: dynamic initialization within a file follows definition order, and
// the entries copy those strings. The order of the entries matters too, because the failed-launch
// test picks them by index.
const LinkCase kLinks[] = {{"email", kEmailUrl}, {"site", kSiteUrl}};

// The darkest pixel of a label's rendering: where a glyph covers the pixel fully, so it
// holds the text colour unblended with the light background.
QColor inkOf(QLabel* label) {
    // grab() renders the label even while the window has never been shown, so the layout test
    // needs no visible box.
    const QImage image = label->grab().toImage();
    QColor darkest = Qt::white;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Lightness is the mean of the largest and smallest channel, so pure blue scores about
            // 127 and navy about 64, both well below a light background near 255. Pixels that are
            // not opaque are skipped because their colour is not what the eye would see. If
            // nothing qualifies, white comes back and the comparison with a dark expected colour
            // fails.
            if (pixel.alpha() == 255 && pixel.lightness() < darkest.lightness()) darkest = pixel;
        }
    return darkest;
}

// Small glyphs such as the copyright sign may not cover any pixel completely.
bool nearlyEqual(const QColor& a, const QColor& b) {
    // A channel may be off by 16 either way: navy's blue of 128 accepts 112 to 144, which still
    // keeps it apart from the links' 255.
    return std::abs(a.red() - b.red()) <= 16 && std::abs(a.green() - b.green()) <= 16 &&
           std::abs(a.blue() - b.blue()) <= 16;
}

class AboutBoxTest : public ::testing::Test {
protected:
    // Runs after all members are built, although the box is declared first. The opener reads the
    // flag through this at the time of the call, so a test can still change the answer after
    // construction.
    AboutBoxTest() {
        box.setUrlOpener([this](const QUrl& url) {
            opened.push_back(url.toString());
            return launcherFound;
        });
    }

    // A missing widget is recorded as a failure and returned as null, because a fatal gtest
    // assertion cannot be used in a function that returns a value. Callers therefore have to check
    // the pointer before using it.
    template <typename T>
    T* part(const char* name) {
        // The search is recursive, so labels inside the panel are found from the box. A widget
        // with the right name but another type also gives null.
        T* widget = box.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Delivers the event straight to the target before returning, without hit testing, so a
    // position outside the widget still reaches it. The dragged-off release depends on that.
    void sendMouse(QWidget* target, QEvent::Type type, QPoint pos,
                   Qt::MouseButton button = Qt::NoButton) {
        // Qt reports the buttons held after the event: a press includes its own button, a release
        // no longer does, and a plain move has none.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
        QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    TAboutBox box;
    std::vector<QString> opened;
    bool launcherFound = true;  // what the desktop answers to each request
};

TEST_F(AboutBoxTest, FrameIsAFixedDialogWithCloseButtonOnly) {
    EXPECT_EQ(box.windowTitle(), QStringLiteral("О программе Numeon"));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(box.minimumSize(), QSize(243, 160));
    EXPECT_EQ(box.maximumSize(), QSize(243, 160));
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(box.isSizeGripEnabled());
    // The panel starts at (4, 4), so pixel (1, 1) shows the dialog's own background.
    EXPECT_EQ(box.grab().toImage().pixelColor(1, 1), box.palette().color(QPalette::Button))
        << "the background is the button face";
    EXPECT_EQ(box.font().pixelSize(), 11);
    // QFontInfo tells which face was really matched, so a silent substitution fails here where the
    // requested name would still look right.
    EXPECT_EQ(QFontInfo(box.font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_FALSE(box.isVisible());
}

TEST_F(AboutBoxTest, ComponentsStandWhereTheLayoutPutsThem) {
    auto* panel = part<QFrame>("Panel1");
    auto* ok = part<QPushButton>("OKButton");
    // part() has already reported the missing widget; this stops the test before a null pointer is
    // used.
    ASSERT_TRUE(panel && ok);
    EXPECT_EQ(panel->geometry(), QRect(4, 4, 233, 125));
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(panel->frameWidth(), 2) << "a one-pixel bevel outside and one inside";
    EXPECT_EQ(ok->parentWidget(), &box);
    // The panel ends at row 128 and the button starts at 132, leaving three free rows; the button
    // ends at row 156 of a window 160 high.
    EXPECT_EQ(ok->geometry(), QRect(79, 132, 75, 25));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->font().pixelSize(), 11);

    struct LabelCase {
        const char* name;
        // Relative to the panel, the labels' parent: (118, 4) here is (122, 8) in the box.
        QPoint topLeft;
        QString text;
        int pixelSize;
        bool bold;
        bool italic;
        const char* family;  // the face actually used
        QColor colour;       // invalid: the window-text colour
    };
    const LabelCase cases[] = {
        {"ProductName", {118, 4}, "Numeon", 16, true, false, "Liberation Mono", kNavy},
        {"Version", {121, 23}, QStringLiteral("Версия ") + projectVersion(), 11, false, false, "Liberation Sans", {}},
        {"Copyright", {36, 75}, "© 2026", 11, false, false, "Liberation Sans", {}},
        {"Comments", {97, 39}, "Простой удобный\r\nкалькулятор", 11, true, true,
         "Liberation Sans", {}},
        {"cr1", {82, 75}, "Авторы Numeon", 12, true, false, "Liberation Sans", {}},
        {"email", {53, 89}, "E-mail: " NUMEON_MAKER_EMAIL, 11, false, false, "Liberation Sans",
         kBlue},
        {"site", {58, 105}, NUMEON_MAKER_SITE, 11, false, false, "Liberation Sans", kBlue},
    };
    for (const LabelCase& c : cases) {
        auto* label = part<QLabel>(c.name);
        // Moves on instead of returning, so one missing label does not hide faults in the others.
        if (!label) continue;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(label->parentWidget(), panel);
        EXPECT_EQ(label->pos(), c.topLeft);
        EXPECT_EQ(label->text(), c.text);
        const QFont font = label->font();
        EXPECT_EQ(font.pixelSize(), c.pixelSize);
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.italic(), c.italic);
        // Underlining belongs to the hover state only, so at rest the links have none either.
        EXPECT_FALSE(font.underline());
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(c.family));
        const QColor expected =
            c.colour.isValid() ? c.colour : box.palette().color(QPalette::WindowText);
        const QColor ink = inkOf(label);
        EXPECT_TRUE(nearlyEqual(ink, expected)) << "text drawn in " << ink.name().toStdString()
                                                << ", not " << expected.name().toStdString();
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(label->toolTip().isEmpty() && label->statusTip().isEmpty());
    }
}

TEST_F(AboutBoxTest, LabelsShowTheirWholeTextWithoutOverlapping) {
    auto* panel = part<QFrame>("Panel1");
    ASSERT_NE(panel, nullptr);
    const QList<QLabel*> labels = panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // The seven texts of the layout test and the program icon. A label added to the panel has to
    // be counted here.
    ASSERT_EQ(labels.size(), 8);
    for (const QLabel* label : labels) {
        SCOPED_TRACE(label->objectName().toStdString());
        // contentsRect() leaves out the frame: two pixels on each side of 233 by 125 leave 229 by
        // 121.
        EXPECT_TRUE(panel->contentsRect().contains(label->geometry()))
            << "drawn over the bevel or past the panel";
        for (const QLabel* other : labels) {
            if (other == label) continue;
            // Rectangles that merely touch pass; sharing a single pixel fails.
            EXPECT_FALSE(label->geometry().intersects(other->geometry()))
                << "overlaps " << other->objectName().toStdString();
        }
        // A wrapping label may rightly be narrower than its text on one line, and the icon has no
        // text to measure.
        if (label->wordWrap() || label->text().isEmpty()) continue;
        const QFontMetrics metrics = label->fontMetrics();
        EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text()));
        EXPECT_GE(label->height(), metrics.height());
    }
}

TEST_F(AboutBoxTest, CommentsBreaksOnlyAtItsLineBreak) {
    auto* comments = part<QLabel>("Comments");
    ASSERT_NE(comments, nullptr);
    const QFontMetrics metrics = comments->fontMetrics();
    EXPECT_EQ(comments->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    // Two lines tall, as wide as its wider line, and still no wider than the layout allows.
    EXPECT_GE(comments->height(), 2 * metrics.height());
    // Together with the lower bound this leaves room for two lines but not for a third.
    EXPECT_LT(comments->height(), 3 * metrics.height());
    EXPECT_GE(comments->width(), metrics.horizontalAdvance(QStringLiteral("Простой удобный")));
    EXPECT_LE(comments->width(), 106);
    EXPECT_LE(comments->heightForWidth(comments->width()), comments->height())
        << "the text needs more lines than the label has";
}

TEST_F(AboutBoxTest, ProgramIconIsATransparentGlobe) {
    auto* icon = part<QLabel>("ProgramIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->geometry(), QRect(10, 7, 64, 64));
    const QImage image = icon->pixmap().toImage();
    ASSERT_FALSE(image.isNull()) << "picture missing from the resources";
    EXPECT_EQ(image.size(), QSize(64, 64));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "corners must show the panel";
    const QColor centre = image.pixelColor(24, 24);
    EXPECT_EQ(centre.alpha(), 255);
    EXPECT_GT(centre.blue(), centre.red()) << "light blue sea";
}

TEST(ApplicationIcon, HoldsEverySizeWithTransparency) {
    const QIcon icon = applicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 32, 48, 256}) {
        // Checked apart from the pixmap below, because QIcon scales larger pictures down: a
        // missing 16-pixel picture could otherwise be made from the 32-pixel one and pass the size
        // check.
        EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        EXPECT_EQ(image.size(), QSize(side, side)) << side;
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << side;
    }
}

TEST_F(AboutBoxTest, PlainEnterEscAndOkCloseItWithResultOk) {
    auto* ok = part<QPushButton>("OKButton");
    ASSERT_NE(ok, nullptr);
    struct KeyCase {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    const KeyCase cases[] = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, true},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, true},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, true},
        {"Shift+Enter", Qt::Key_Return, Qt::ShiftModifier, false},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, false},
        {"Alt+keypad Enter", Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, false},
        {"Shift+Esc", Qt::Key_Escape, Qt::ShiftModifier, false},
        {"Ctrl+Esc", Qt::Key_Escape, Qt::ControlModifier, false},
    };
    // The OK button holds the focus in the open box, and the box itself gets what the
    // button passes on; both routes must follow the same rule.
    for (QWidget* target : {static_cast<QWidget*>(ok), static_cast<QWidget*>(&box)}) {
        for (const KeyCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (target == ok ? " on OKButton" : " on the box"));
            // Neither Accepted (1) nor Rejected (0), so an untouched result can be told from
            // either way of closing.
            box.setResult(-1);
            box.show();
            QTest::keyClick(target, c.key, c.modifiers);
            EXPECT_EQ(box.isVisible(), !c.closes);
            // Plain Esc also has to give Accepted, unlike QDialog's usual Esc, which rejects.
            EXPECT_EQ(box.result(), c.closes ? int(QDialog::Accepted) : -1);
            // Keys that must not close the box leave it open; hiding it gives the next case the
            // same start.
            box.hide();
        }
    }

    box.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), QDialog::Accepted);
}

TEST_F(AboutBoxTest, ModalRunsEndWithOkOrCancelAndKeepTheWindow) {
    auto* ok = part<QPushButton>("OKButton");
    ASSERT_NE(ok, nullptr);
    QPointer<TAboutBox> alive(&box);

    // Queued before exec(), which blocks: the timer fires once the modal loop is running.
    QTimer::singleShot(0, ok, [ok] { QTest::keyClick(ok, Qt::Key_Escape); });
    EXPECT_EQ(box.exec(), QDialog::Accepted);

    // The title bar's close button.
    QTimer::singleShot(0, &box, [this] { box.close(); });
    EXPECT_EQ(box.exec(), QDialog::Rejected);

    // deleteLater() only posts a request. Delivering it now makes any such deletion happen before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull()) << "closing must only hide the window";
    QTimer::singleShot(0, ok, [ok] { ok->click(); });
    EXPECT_EQ(box.exec(), QDialog::Accepted);
}

TEST_F(AboutBoxTest, CentredOnFirstShowThenReopensWhereLeft) {
    // A parent elsewhere on the screen must not pull the box over itself.
    QWidget owner;
    owner.setGeometry(0, 0, 120, 90);
    owner.show();
    // Declared after its parent so that it is destroyed first; the other way round, the parent
    // would delete a child living on the stack.
    TAboutBox owned(&owner);
    for (TAboutBox* dialog : {&box, &owned}) {
        SCOPED_TRACE(dialog == &box ? "without parent" : "with parent");
        const QRect screen = dialog->screen()->geometry();
        dialog->show();
        // Uses the whole screen and integer division: on 1920 by 1080 the box lands at (838, 460).
        EXPECT_EQ(dialog->pos(), screen.topLeft() + QPoint((screen.width() - 243) / 2,
                                                           (screen.height() - 160) / 2));
        dialog->move(30, 40);
        dialog->hide();
        dialog->show();
        EXPECT_EQ(dialog->pos(), QPoint(30, 40));
        dialog->hide();
    }
}

TEST_F(AboutBoxTest, LinksAreUnderlinedExactlyWhileTheMouseIsOverThem) {
    for (const char* name : {"email", "site"}) {
        auto* link = part<QLabel>(name);
        if (!link) continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(link->hasMouseTracking()) << "moves without a button held must arrive";

        sendMouse(link, QEvent::MouseMove, {3, 3});
        EXPECT_TRUE(link->font().underline());
        EXPECT_FALSE(link->font().bold() || link->font().italic() || link->font().strikeOut());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), kBlue);

        // A second move inside the label must keep the underline, not toggle it.
        sendMouse(link, QEvent::MouseMove, {5, 4});
        EXPECT_TRUE(link->font().underline());

        // Sent by hand, since moves delivered directly to the label do not make Qt produce a leave
        // event.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(link, &leave);
        EXPECT_FALSE(link->font().underline());
        EXPECT_EQ(link->palette().color(QPalette::WindowText), kBlue);
        EXPECT_EQ(link->font().pixelSize(), 11);
    }
}

TEST_F(AboutBoxTest, ClickingALinkOpensItAndKeepsTheBoxOpen) {
    box.show();
    for (const LinkCase& c : kLinks) {
        auto* link = part<QLabel>(c.name);
        if (!link) continue;
        SCOPED_TRACE(c.name);
        opened.clear();
        QTest::mouseClick(link, Qt::LeftButton);
        // Exactly one request per click; a duplicate would fail as well.
        EXPECT_EQ(opened, std::vector<QString>{c.url});
        EXPECT_TRUE(box.isVisible());

        // The shown address and the requested one are the same.
        const QString shown = link->text().remove(QStringLiteral("E-mail: "));
        EXPECT_TRUE(c.url.endsWith(shown)) << shown.toStdString();

        // Neither a right click nor a press dragged off the label counts as a click.
        opened.clear();
        QTest::mouseClick(link, Qt::RightButton);
        sendMouse(link, QEvent::MouseButtonPress, {2, 2}, Qt::LeftButton);
        // Still sent to the label, as Qt does for the widget where the button went down, but 20
        // pixels past its right edge.
        sendMouse(link, QEvent::MouseButtonRelease, {link->width() + 20, 2}, Qt::LeftButton);
        EXPECT_TRUE(opened.empty());
    }
}

// A link that no program could be started for says so, naming what to install; the
// About window stays open.
TEST_F(AboutBoxTest, ALinkThatNothingCanOpenSaysWhatToInstall) {
    launcherFound = false;
    box.show();
    const std::pair<LinkCase, QString> cases[] = {{kLinks[0], QStringLiteral("почтовую программу")},
                                                  {kLinks[1], QStringLiteral("веб-браузер")}};
    for (const auto& [c, need] : cases) {
        auto* link = part<QLabel>(c.name);
        if (!link) continue;
        SCOPED_TRACE(c.name);
        opened.clear();
        whileModalOpen([&] { QTest::mouseClick(link, Qt::LeftButton); },
                       [&](QMessageBox* message) {
                           EXPECT_EQ(message->windowTitle(), QStringLiteral("Предупреждение!"));
                           EXPECT_EQ(message->icon(), QMessageBox::NoIcon);
                           EXPECT_TRUE(message->text().contains(need) &&
                                       message->text().contains(QStringLiteral("xdg-utils")))
                               << message->text().toStdString();
                       },
                       c.name);
        // The opener must really have been asked, once, even though it reported failure.
        EXPECT_EQ(opened, std::vector<QString>{c.url});
        EXPECT_TRUE(box.isVisible());
    }
}

// To assistive technologies the links are links, named by their text, whose one action
// opens them as a click does; the other texts are paragraphs, and the box around them is
// a label named by all the texts in reading order, so that a screen reader reads them
// when the window opens; the window has no description that would say them again.
// Nothing of this takes the keyboard focus.
TEST_F(AboutBoxTest, AssistiveTechnologiesGetLinksAndAllTexts) {
    box.show();
    for (const LinkCase& c : kLinks) {
        auto* link = part<QLabel>(c.name);
        if (!link) continue;
        SCOPED_TRACE(c.name);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(link);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Link);
        EXPECT_EQ(iface->text(QAccessible::Name), link->text());
        ASSERT_NE(iface->actionInterface(), nullptr);
        const QStringList actions = iface->actionInterface()->actionNames();
        // Fatal, because the next step takes the first element of this list.
        ASSERT_EQ(actions, QStringList{QAccessibleActionInterface::pressAction()});
        opened.clear();
        iface->actionInterface()->doAction(actions.first());
        EXPECT_EQ(opened, std::vector<QString>{c.url});
        EXPECT_EQ(link->focusPolicy(), Qt::NoFocus);
    }
    for (const char* name : {"ProductName", "Version", "Copyright", "Comments", "cr1"}) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(part<QLabel>(name));
        ASSERT_NE(iface, nullptr) << name;
        EXPECT_EQ(iface->role(), QAccessible::Paragraph) << name;
    }
    QAccessibleInterface* texts = QAccessible::queryAccessibleInterface(part<QFrame>("Panel1"));
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->role(), QAccessible::StaticText);
    EXPECT_EQ(texts->text(QAccessible::Name),
              QString::fromUtf8("Numeon. Версия ") + projectVersion() +
                  QString::fromUtf8(". Простой удобный калькулятор. © 2026 Авторы Numeon. "
                                    "E-mail: " NUMEON_MAKER_EMAIL ". " NUMEON_MAKER_SITE));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Description).isEmpty());
}

}  // namespace
}  // namespace numeon
