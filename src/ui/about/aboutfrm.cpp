#include "ui/about/aboutfrm.hpp"

#include "ui/about/about_accessibility.hpp"

#include "ui/shared/default_error_box.hpp"
#include "ui/shared/fonts.hpp"
#include "ui/shared/layout_colours.hpp"
#include "ui/shared/placement.hpp"
#include "ui/shared/resources.hpp"
#include "ui/shared/version.hpp"

#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

#include <string>
#include <utility>


#if !defined(NUMEON_MAKER_EMAIL) || !defined(NUMEON_MAKER_SITE)
#error "NUMEON_MAKER_EMAIL and NUMEON_MAKER_SITE come from the build settings of ui_about"
#endif

namespace numeon {

namespace {

// The address shown and the address requested are the same literal, so they cannot drift.
constexpr char kMakerEmail[] = NUMEON_MAKER_EMAIL;
constexpr char kMakerSite[] = NUMEON_MAKER_SITE;

// What a link that nothing could open says, in the manner of the calculator's warnings.
constexpr char kNoProgramCaption[] = "Предупреждение!";
constexpr char kNoMailProgram[] =
    "Нет программы для отправки почты!\r\nУстановите почтовую программу и пакет xdg-utils";
constexpr char kNoBrowser[] = "Нет программы для открытия сайта!\r\nУстановите веб-браузер и пакет xdg-utils";

constexpr int kClientWidth = 243;
constexpr int kClientHeight = 160;

struct LabelRow {
    QLabel* TAboutBox::*label;
    const char* name;
    int left;
    int top;
    const char* text;
    // No face: the box's own face. No size: the box's whole font.
    const char* face;
    int pixelSize;
    bool bold;
    bool italic;
    Ink ink;
    Qt::Alignment alignment;
    // Nonzero: the text wraps at word boundaries within this width.
    int wrapWidth;
    // A link: a click opens it.
    bool link;
};

void sizeToText(QLabel* label, int wrapWidth) {
    if (wrapWidth == 0) {
        label->resize(label->sizeHint());
        return;
    }
    // The label narrows to its widest line, each line staying centred in it.
    const QRect lines = label->fontMetrics().boundingRect(
        QRect(0, 0, wrapWidth, QWIDGETSIZE_MAX), int(label->alignment() | Qt::TextWordWrap),
        label->text());
    label->resize(lines.size());
}

bool isCloseKey(const QKeyEvent* event) {
    const int key = event->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

// Enter and Esc close the box only on their own; the keypad flag does not count.
bool hasCommandModifiers(const QKeyEvent* event) {
    return (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) !=
           0;
}

void setLinkUnderline(QLabel* label, bool underline) {
    QFont font = label->font();
    // The whole style is replaced, not combined with what the font had.
    font.setBold(false);
    font.setItalic(false);
    font.setStrikeOut(false);
    font.setUnderline(underline);
    label->setFont(font);
}

}  // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      urlOpener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    installFontSubstitutions();
    initResources();

    setWindowTitle(QStringLiteral("О программе Numeon"));
    setFont(pixelFont(kFaceMsSansSerif, 11));
    auto* colours = new LayoutColours(this);
    setAutoFillBackground(true);
    setFixedSize(kClientWidth, kClientHeight);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(4, 4, 233, 125);
    // A sunken box of line width 1 is two one-pixel bevels: lowered outside, raised inside.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(10, 7, 64, 64);
    ProgramIcon->setAlignment(Qt::AlignCenter);
    ProgramIcon->setPixmap(QPixmap(kGlobePicture).scaled(ProgramIcon->size(), Qt::KeepAspectRatio,
                                                         Qt::SmoothTransformation));

    // In creation order; positions are relative to Panel1. Every label then takes the
    // size of its text, keeping its left and top edges.
    static const std::string kVersionText = std::string("Версия ") + programVersion();
    static const LabelRow kLabels[] = {
        {&TAboutBox::ProductName, "ProductName", 118, 4, "Numeon", kFaceLucidaConsole, 16,
         true, false, Ink::Navy, Qt::AlignLeft, 0, false},
        {&TAboutBox::Version, "Version", 121, 23, kVersionText.c_str(), nullptr, 0, false, false,
         Ink::WindowText, Qt::AlignLeft, 0, false},
        {&TAboutBox::Copyright, "Copyright", 36, 75, "© 2026", nullptr, 0, false, false,
         Ink::WindowText, Qt::AlignLeft, 0, false},
        {&TAboutBox::Comments, "Comments", 97, 39, "Простой удобный\r\nкалькулятор", kFaceArial,
         11, true, true, Ink::WindowText, Qt::AlignHCenter | Qt::AlignTop, 106, false},
        {&TAboutBox::cr1, "cr1", 82, 75, "Авторы Numeon", kFaceMsSansSerif, 12, true, false,
         Ink::WindowText, Qt::AlignLeft, 0, false},
        {&TAboutBox::email, "email", 53, 89, "E-mail: " NUMEON_MAKER_EMAIL, kFaceMsSansSerif, 11,
         false, false, Ink::Blue, Qt::AlignLeft, 0, true},
        {&TAboutBox::site, "site", 58, 105, NUMEON_MAKER_SITE, kFaceMsSansSerif, 11, false, false,
         Ink::Blue, Qt::AlignHCenter, 0, true},
    };
    for (const LabelRow& entry : kLabels) {
        QLabel* label = new QLabel(Panel1);
        if (entry.link)
            presentAsLink(label);
        else
            presentAsParagraph(label);
        this->*entry.label = label;
        label->setObjectName(QString::fromLatin1(entry.name));
        label->move(entry.left, entry.top);
        if (entry.pixelSize != 0)
            label->setFont(pixelFont(entry.face ? entry.face : kFaceMsSansSerif, entry.pixelSize,
                                     entry.bold, entry.italic));
        if (entry.ink != Ink::WindowText) colours->setInk(label, entry.ink);
        label->setAlignment(entry.alignment);
        label->setWordWrap(entry.wrapWidth != 0);
        label->setText(QString::fromUtf8(entry.text));
        sizeToText(label, entry.wrapWidth);
    }

    presentAsTextOf(Panel1, {ProductName, Version, Copyright, Comments, cr1, email, site});

    for (QLabel* link : {email, site}) {
        link->setCursor(Qt::PointingHandCursor);
        // Movement without a button held must reach the label to underline it.
        link->setMouseTracking(true);
        link->installEventFilter(this);
    }

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(79, 132, 75, 25);
    OKButton->setDefault(true);
    OKButton->installEventFilter(this);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // Placed once here; Qt leaves an explicitly moved window where it is on later
    // showings, so it reopens wherever the user left it.
    centreOnScreen(this);
}

void TAboutBox::setUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == OKButton) {
        // A focused push button takes Enter whatever modifiers are held; the box closes on
        // the plain key only.
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (isCloseKey(key) && hasCommandModifiers(key)) return true;
        }
        return QDialog::eventFilter(watched, event);
    }

    struct LinkHandlers {
        QLabel* TAboutBox::*label;
        void (TAboutBox::*mouseMove)();
        void (TAboutBox::*mouseLeave)();
        void (TAboutBox::*click)();
    };
    static constexpr LinkHandlers kLinks[] = {
        {&TAboutBox::email, &TAboutBox::emailMouseMove, &TAboutBox::emailMouseLeave,
         &TAboutBox::emailClick},
        {&TAboutBox::site, &TAboutBox::siteMouseMove, &TAboutBox::siteMouseLeave,
         &TAboutBox::siteClick},
    };
    for (const LinkHandlers& link : kLinks) {
        QLabel* label = this->*link.label;
        if (watched != label) continue;
        switch (event->type()) {
        case QEvent::MouseMove: (this->*link.mouseMove)(); break;
        case QEvent::Leave: (this->*link.mouseLeave)(); break;
        case QEvent::MouseButtonRelease: {
            // A click is a left press and release on the label; the press grabbed the mouse,
            // so a release that ends outside the label is no click.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton &&
                label->rect().contains(mouse->position().toPoint()))
                (this->*link.click)();
            break;
        }
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // Esc answers like the OK button, not with the dialog's usual rejection.
    if (isCloseKey(event)) {
        if (!hasCommandModifiers(event)) OKButton->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAboutBox::emailMouseMove() { setLinkUnderline(email, true); }

void TAboutBox::emailMouseLeave() { setLinkUnderline(email, false); }

void TAboutBox::emailClick() {
    openLink(QUrl(QStringLiteral("mailto:") + QString::fromUtf8(kMakerEmail)), kNoMailProgram);
}

void TAboutBox::siteClick() { openLink(QUrl(QString::fromUtf8(kMakerSite)), kNoBrowser); }

void TAboutBox::openLink(const QUrl& url, const char* noProgramText) {
    if (!urlOpener_(url))
        showPlainMessageBox(this, QString::fromUtf8(kNoProgramCaption), QString::fromUtf8(noProgramText));
}

void TAboutBox::siteMouseMove() { setLinkUnderline(site, true); }

void TAboutBox::siteMouseLeave() { setLinkUnderline(site, false); }

}  // namespace numeon
