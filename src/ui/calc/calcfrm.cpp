#include "ui/calc/calcfrm.hpp"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <string>
#include <string_view>
#include <utility>

#include "ui/about/aboutfrm.hpp"
#include "ui/shared/command_log.hpp"
#include "ui/shared/default_error_box.hpp"
#include "ui/shared/fonts.hpp"
#include "ui/shared/layout_colours.hpp"
#include "ui/shared/placement.hpp"
#include "ui/shared/version.hpp"
#include "ui/calc/control_table.hpp"
#include "ui/calc/etched_group_box.hpp"
#include "ui/calc/screen_reader.hpp"
#include "ui/calc/status_hints.hpp"

namespace numeon {
namespace {

constexpr int kClientWidth = 316;
constexpr int kPanelHeight = 199;
constexpr int kStatusBarHeight = 19;
constexpr char kHelpFileName[] = "NUMEON.CHM";

QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QFont fontOf(const ControlFont& f) { return pixelFont(kFaceMsSansSerif, f.pixelSize, f.bold); }

// Check boxes and radio buttons with the text 4 pixels after the box, as the layout
// was drawn; the toolkit's 6 would cut the last pixel of "Обрат." in its 53 pixels.
class CompactLabelStyle : public QProxyStyle {
public:
    explicit CompactLabelStyle(QObject* owner) { setParent(owner); }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing) return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The bracket indicator sizes itself to its text, keeping its left and top edges.
void fitIndicator(QLabel* label) {
    const QFontMetrics fm(label->font());
    constexpr int kBorders = 4;
    label->resize(fm.horizontalAdvance(label->text()) + kBorders, fm.height() + kBorders);
}

// A pasted text as the command log shows it: one line, even for a spreadsheet cell that
// ends in a line break.
std::string logLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        case '\t': line += "\\t"; break;
        default: line += c;
        }
    }
    return line;
}

}  // namespace

TfmCalc::TfmCalc(QWidget* parent) : QMainWindow(parent), calc_(*this) {
    installFontSubstitutions();
    setObjectName("fmCalc");
    setWindowTitle(QStringLiteral("Numeon ") + QString::fromUtf8(programVersion()));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(pixelFont(kFaceMsSansSerif, 11));
    colours_ = new LayoutColours(this);
    openUrl_ = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    helpDirectory_ = QCoreApplication::applicationDirPath();

    installFocusSinkAccessibility();
    buildControls();
    buildMenu();
    sb1 = new QStatusBar(this);
    sb1->setObjectName("sb1");
    sb1->setSizeGripEnabled(false);
    sb1->setFixedHeight(kStatusBarHeight);
    setStatusBar(sb1);
    hints_ = std::make_unique<StatusHints>(sb1);
    setFixedSize(kClientWidth, menuBar()->sizeHint().height() + kPanelHeight + kStatusBarHeight);

    // Esc clicks the cancel button on its press, repeats included; its release clears
    // once more through the keyboard map.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(cancel, &QShortcut::activated, this, [this] { clickButton("btClear"); });

    ReadDecimalSeparator();
}

TfmCalc::~TfmCalc() = default;

QWidget* TfmCalc::control(std::string_view name) const { return controls_.value(qs(name)); }

// --- running commands ----------------------------------------------------------------

void TfmCalc::runCommand(const std::function<void()>& command) { numeon::runCommand(this, command); }

template <class Sender, class Signal>
void TfmCalc::connectCommand(Sender* sender, Signal signal, ClickHandler handler) {
    connect(sender, signal, this, [this, sender, handler] { runCommand([&] { (this->*handler)(sender); }); });
}

void TfmCalc::buildControls() {
    Panel2 = new QWidget(this);
    compactLabels_ = new CompactLabelStyle(this);  // deleted after Panel2, its elder sibling
    Panel2->setObjectName("Panel2");
    Panel2->setFixedSize(kClientWidth, kPanelHeight);
    setCentralWidget(Panel2);

    for (const ControlRow& row : kControlTable) {
        QWidget* w = createControl(row);
        w->setObjectName(qs(row.name));
        w->setGeometry(row.left, row.top, row.width, row.height);
        w->setFont(fontOf(row.font));
        if (row.font.black) colours_->setInk(w, Ink::Black);
        if (!row.tabStop && row.kind != ControlKind::Display && row.kind != ControlKind::FocusSink)
            w->setFocusPolicy(Qt::NoFocus);
        if (!row.hint.empty()) w->setProperty(kHintProperty, qs(row.hint));
        w->setAccessibleName(qs(row.accessibleName));
        w->setAccessibleDescription(qs(row.hint));
        if (row.routesKeyRelease) keyReleaseRoutes_.insert(w);
        if (row.routesKeyRelease || row.kind == ControlKind::Button) w->installEventFilter(this);
        controls_.insert(qs(row.name), w);
    }
    colours_->outlineControls(Panel2);
    fitIndicator(stP);
    nameBracketIndicator();
    setTabOrder();
    edHide->presentDisplay(edInOut);
    announcer_ = new ScreenReaderAnnouncer(edHide);
}

QWidget* TfmCalc::createControl(const ControlRow& row) {
    switch (row.kind) {
    case ControlKind::Button: {
        auto* button = new QPushButton(qs(row.caption), Panel2);
        button->setAutoDefault(false);
        if (row.onClick) connectCommand(button, &QPushButton::clicked, row.onClick);
        return button;
    }
    case ControlKind::GroupBox: return new EtchedGroupBox(qs(row.caption), Panel2);
    case ControlKind::CheckBox:
        cbInv = new QCheckBox(qs(row.caption), Panel2);
        cbInv->setStyle(compactLabels_);
        connectCommand(cbInv, &QCheckBox::toggled, &TfmCalc::cbInvClick);
        return cbInv;
    case ControlKind::RadioGroup: return createAngleUnitGroup(row);
    case ControlKind::Display:
        edInOut = new QLineEdit(qs(row.caption), Panel2);
        edInOut->setReadOnly(true);
        edInOut->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edInOut->setFocusPolicy(Qt::ClickFocus);
        edInOut->setBackgroundRole(QPalette::Base);
        connect(edInOut, &QLineEdit::textChanged, this, [this] { ParkFocus(); });
        return edInOut;
    case ControlKind::FocusSink: return edHide = new FocusSink(Panel2);
    case ControlKind::Indicator:
        stP = new QLabel(qs(row.caption), Panel2);
        stP->setAlignment(Qt::AlignCenter);
        return stP;
    }
    Q_UNREACHABLE();
}

QWidget* TfmCalc::createAngleUnitGroup(const ControlRow& row) {
    rgDeg = new EtchedGroupBox(qs(row.caption), Panel2);
    rgDegItems = new QButtonGroup(rgDeg);
    // The items side by side in equal columns below the title.
    constexpr int kInset = 4, kItemTop = 14, kItemHeight = 17;
    const int columns = static_cast<int>(kAngleUnitItems.size());
    const int columnWidth = (row.width - 2 * kInset) / columns;
    for (int i = 0; i < columns; ++i) {
        auto* item = new QRadioButton(qs(kAngleUnitItems[i]), rgDeg);
        item->setObjectName(QStringLiteral("rgDegItem%1").arg(i));
        item->setFont(fontOf(row.font));
        item->setGeometry(kInset + i * columnWidth, kItemTop, columnWidth, kItemHeight);
        rgDegItems->addButton(item, i);
        item->setStyle(compactLabels_);
    }
    // The group is one stop of the tab order, at its selected item; the other item
    // still takes the focus when it is clicked.
    auto tabStopAtSelected = [this] {
        for (QAbstractButton* item : rgDegItems->buttons())
            item->setFocusPolicy(item->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    rgDegItems->button(static_cast<int>(AngleUnit::Degrees))->setChecked(true);
    tabStopAtSelected();
    connect(rgDegItems, &QButtonGroup::idToggled, this, [this, tabStopAtSelected](int, bool checked) {
        if (!checked) return;
        tabStopAtSelected();
        runCommand([this] { rgDegClick(rgDeg); });
    });
    return rgDeg;
}

void TfmCalc::setTabOrder() {
    std::array<const ControlRow*, kControlTable.size()> byTab{};
    for (const ControlRow& row : kControlTable) byTab[static_cast<std::size_t>(row.tabOrder)] = &row;
    QWidget* previous = nullptr;
    auto chain = [&previous](QWidget* w) {
        if (previous) QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (const ControlRow* row : byTab) {
        QWidget* w = control(row->name);
        // The radio group's frame takes no focus; its items stand in its place.
        if (w == rgDeg) {
            for (QAbstractButton* item : rgDegItems->buttons()) chain(item);
        } else if (w->focusPolicy() != Qt::NoFocus) {
            chain(w);
        }
    }
}

void TfmCalc::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("mn1");
    QMenu* mn1Edit = bar->addMenu("&Правка");
    mn1Edit->setObjectName("mn1Edit");
    QAction* copy = mn1Edit->addAction("&Копировать", QKeySequence("Ctrl+C"));
    copy->setObjectName("mn1EditCopy");
    connectCommand(copy, &QAction::triggered, &TfmCalc::mn1EditCopyClick);
    QAction* paste = mn1Edit->addAction("&Вставить", QKeySequence("Ctrl+V"));
    paste->setObjectName("mn1EditPaste");
    connectCommand(paste, &QAction::triggered, &TfmCalc::mn1EditPasteClick);

    mn1Help = bar->addMenu("&Справка");
    mn1Help->setObjectName("mn1Help");
    mn1Help->menuAction()->setStatusTip("Справка");
    // The item shows F1 as its shortcut, but the press of F1 runs nothing: the item
    // swallows its own shortcut event, and the release opens the help through the
    // keyboard map, once per F1. (Written into the caption, the key would also be read
    // out as part of the item's name.)
    mn1HelpShow = mn1Help->addAction("С&правка", QKeySequence(Qt::Key_F1));
    mn1HelpShow->setObjectName("mn1HelpShow");
    mn1HelpShow->installEventFilter(this);
    connectCommand(mn1HelpShow, &QAction::triggered, &TfmCalc::mn1HelpShowClick);
    QAction* about = mn1Help->addAction("&О программе...", QKeySequence("Ctrl+F1"));
    about->setObjectName("mn1HelpAbout");
    connectCommand(about, &QAction::triggered, &TfmCalc::mn1HelpAboutClick);

    // A menu is a window of its own and takes no font from this one: it would be drawn in
    // whatever fontconfig makes of the default face (Liberation Mono where Liberation is
    // the only family installed).
    for (QMenu* menu : {mn1Edit, mn1Help}) menu->setFont(font());
}

void TfmCalc::ReadDecimalSeparator() {
    calc_.SetDecimalSeparator(DecimalSeparatorFor(QLocale::system().decimalPoint().toStdString()));
}

// --- window events -------------------------------------------------------------------

void TfmCalc::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (placed_) return;
    placed_ = true;
    centreOnScreen(this);
}

bool TfmCalc::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) noteHelpKeyPress(*static_cast<QKeyEvent*>(event));
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Paint && afterFirstPaint_) {
        // Once this pass of the event loop has painted the whole window.
        QTimer::singleShot(0, this, [this] { runAfterFirstPaint(); });
    }
    if (event->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        FormActivate();
    } else if (event->type() == QEvent::LocaleChange) {
        ReadDecimalSeparator();
    } else if (event->type() == QEvent::WindowDeactivate) {
        keyMeanings_.forget();
    }
    return handled;
}

void TfmCalc::FormActivate() {
    runCommand([this] { calc_.ActivationReset(); });
    announcer_->discard();
}

bool TfmCalc::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Shortcut:
        if (watched == mn1HelpShow) {
            helpKeyDown_ = true;
            return true;
        }
        break;
    case QEvent::KeyRelease:
        // Read only: the control's own handling of the release goes on afterwards.
        if (keyReleaseRoutes_.contains(watched)) keyReleased(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::KeyPress: {
        if (keyReleaseRoutes_.contains(watched)) keyPressed(static_cast<QKeyEvent*>(event));
        // A push button that holds the focus (it keeps it when its command ended in an
        // error, or Tab moved it there) is clicked by Enter, as on the desktop the
        // layout comes from; Qt leaves Enter to default buttons of dialogs only.
        const auto* key = static_cast<QKeyEvent*>(event);
        noteHelpKeyPress(*key);
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            button->click();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // The display never keeps the focus; to assistive technologies the sink stands
        // in for it, and Qt would tell them of the display's focus after the sink's.
        if (watched == edInOut && edHide) {
            ParkFocus();
            edHide->retellFocus();
        }
        break;
    case QEvent::FocusOut:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
        if (watched == edInOut) ParkFocus();
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmCalc::keyPressEvent(QKeyEvent* event) {
    // As for releases: only what no control saw.
    if (const QWidget* f = focusWidget(); !f || f == this) keyPressed(event);
    QMainWindow::keyPressEvent(event);
}

void TfmCalc::keyReleaseEvent(QKeyEvent* event) {
    // The window maps only the releases it receives itself, with no control holding the
    // focus. A release that a control passed up was mapped there already (routed
    // controls) or must not be mapped at all (function buttons, cbInv, rgDeg).
    if (const QWidget* f = focusWidget(); !f || f == this) keyReleased(event);
    QMainWindow::keyReleaseEvent(event);
}

void TfmCalc::keyReleased(QKeyEvent* event) {
    // A held key repeats as press and release pairs (X11 server repeats, which
    // detectable auto-repeat set up at start removes for the most part; Qt's own repeats
    // on Wayland); only the physical release counts.
    if (event->isAutoRepeat()) return;
    const int key = keyMeanings_.released(*event);
    // The help opens only for an F1 whose press the window saw. The X server keeps the
    // press of Ctrl+Alt+F1, its console switch, and hands on the release alone, with no
    // modifier left; it is also what some tools that type Ctrl+F1 by key name send under
    // newer keymaps, which list Alt as a way to the plain F1.
    if (key == vk::F1 && !std::exchange(helpKeyDown_, false)) return;
    FormKeyUp(key);
}

// F1 pressed with Shift or Alt matches no shortcut and comes as a key press instead.
void TfmCalc::noteHelpKeyPress(const QKeyEvent& event) {
    if (event.key() == Qt::Key_F1) helpKeyDown_ = true;
}

void TfmCalc::keyPressed(const QKeyEvent* event) { keyMeanings_.pressed(*event); }

void TfmCalc::FormKeyUp(int key) {
    const KeyRow* row = FindKeyRow(key);
    if (!row) return;
    if (lcCommands().isDebugEnabled()) {
        const QString what = row->action == KeyAction::Digit ? QStringLiteral("digit %1").arg(key - row->digitBase)
                                                             : qs(row->target);
        qCDebug(lcCommands, "key %d: %s", key, qUtf8Printable(what));
    }
    // Keys that click a control or trigger a menu item run the command through its
    // handler; the digits and Backspace run theirs here.
    switch (row->action) {
    case KeyAction::Click: clickButton(row->target); break;
    case KeyAction::Digit: runCommand([&] { calc_.EnterDigit(static_cast<char>('0' + key - row->digitBase)); }); break;
    case KeyAction::DeleteLastChar: runCommand([this] { calc_.DeleteLastChar(); }); break;
    case KeyAction::ToggleAngleUnit: ToggleAngleUnit(); break;
    case KeyAction::ToggleInverse: cbInv->setChecked(!cbInv->isChecked()); break;
    case KeyAction::TriggerMenu: mn1HelpShow->trigger(); break;
    }
}

void TfmCalc::clickButton(std::string_view name) {
    if (auto* button = qobject_cast<QAbstractButton*>(control(name))) button->click();
}

void TfmCalc::ToggleAngleUnit() {
    const int count = static_cast<int>(rgDegItems->buttons().size());
    const int selected = rgDegItems->checkedId();
    rgDegItems->button(selected == count - 1 ? 0 : selected + 1)->setChecked(true);
}

// --- the window side of the core -------------------------------------------------------

void TfmCalc::ParkFocus() {
    if (edHide && focusWidget() != edHide) edHide->setFocus(Qt::OtherFocusReason);
}

void TfmCalc::ShowMessageBox(std::int32_t index, std::int32_t kind) {
    if (index < 0 || index >= static_cast<std::int32_t>(MessageTexts.size())) return;
    if (kind < 0 || kind >= static_cast<std::int32_t>(MessageBoxCaptions.size())) return;
    showPlainMessageBox(this, qs(MessageBoxCaptions[static_cast<std::size_t>(kind)]),
                        qs(MessageTexts[static_cast<std::size_t>(index)]));
}

void TfmCalc::DisplayTextChanged(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    edInOut->setText(shown);
    announcer_->displayChanged(shown);
}

void TfmCalc::SetBracketCaption(const std::string& caption) {
    stP->setText(QString::fromStdString(caption));
    fitIndicator(stP);
    nameBracketIndicator();
}

// The indicator's caption carries a value, so what a screen reader hears must carry it
// too: the count of open brackets, renewed with every caption.
void TfmCalc::nameBracketIndicator() {
    const int open = calc_.OpenBrackets();
    stP->setAccessibleName(QStringLiteral("%1: %2").arg(qs(kBracketIndicatorName)).arg(open));
    if (open != spokenOpenBrackets_ && announcer_)
        announcer_->stateChanged(ScreenReaderAnnouncer::State::OpenBrackets, stP->accessibleName());
    spokenOpenBrackets_ = open;
}

void TfmCalc::SetFunctionCaptions(const FunctionCaptions& captions) {
    // What a screen reader says for each button follows the command it now runs.
    struct FunctionButton {
        std::string_view name, spokenDirect, spokenInverse;
    };
    static constexpr std::array<FunctionButton, 6> kButtons = {{
        {"btSin", "Синус", "Арксинус"},
        {"btCos", "Косинус", "Арккосинус"},
        {"btTan", "Тангенс", "Арктангенс"},
        {"btCtg", "Котангенс", "Арккотангенс"},
        {"btSquare", "Квадрат", "Квадратный корень"},
        {"btLogN", "Натуральный логарифм", "Экспонента"},
    }};
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        auto* button = static_cast<QPushButton*>(control(kButtons[i].name));
        button->setText(qs(captions[i]));
        button->setAccessibleName(qs(calc_.Inverse() ? kButtons[i].spokenInverse : kButtons[i].spokenDirect));
    }
}

// --- click handlers --------------------------------------------------------------------

void TfmCalc::btClick(QObject* sender) {
    calc_.EnterDigit(static_cast<QAbstractButton*>(sender)->text().at(0).toLatin1());
}
void TfmCalc::btFormerClick(QObject*) { calc_.EnterSeparator(); }
void TfmCalc::btPlusMinusClick(QObject*) { calc_.ToggleSign(); }
void TfmCalc::btBkSpaceClick(QObject*) { calc_.DeleteLastChar(); }
void TfmCalc::btSumClick(QObject*) { calc_.DoOperator(opAdd); }
void TfmCalc::btDecClick(QObject*) { calc_.DoOperator(opSub); }
void TfmCalc::btMulClick(QObject*) { calc_.DoOperator(opMul); }
void TfmCalc::btDivClick(QObject*) { calc_.DoOperator(opDiv); }
void TfmCalc::btPowClick(QObject*) { calc_.DoOperator(opPow); }
void TfmCalc::btResClick(QObject*) { calc_.Result(); }
void TfmCalc::btClearClick(QObject*) { calc_.Clear(); }
void TfmCalc::btLBracClick(QObject*) { calc_.OpenBracket(); }
void TfmCalc::btRBracClick(QObject*) { calc_.CloseBracket(); }
void TfmCalc::btSinClick(QObject*) { calc_.FunctionSin(); }
void TfmCalc::btCosClick(QObject*) { calc_.FunctionCos(); }
void TfmCalc::btTanClick(QObject*) { calc_.FunctionTan(); }
void TfmCalc::btCtgClick(QObject*) { calc_.FunctionCtg(); }
void TfmCalc::btSquareClick(QObject*) { calc_.FunctionSquare(); }
void TfmCalc::btLogNClick(QObject*) { calc_.FunctionLogN(); }
void TfmCalc::btPiClick(QObject*) { calc_.ConstantPi(); }
void TfmCalc::biEClick(QObject*) { calc_.ConstantE(); }
void TfmCalc::cbInvClick(QObject*) {
    calc_.SetInverse(cbInv->isChecked());
    if (announcer_)
        announcer_->stateChanged(ScreenReaderAnnouncer::State::Inverse,
                                 QString::fromUtf8(kSpokenInverse[calc_.Inverse() ? 1 : 0]));
}
void TfmCalc::rgDegClick(QObject*) {
    calc_.SetAngleUnit(static_cast<AngleUnit>(rgDegItems->checkedId()));
    // The group's first selection is made while the window is being built.
    if (announcer_)
        announcer_->stateChanged(ScreenReaderAnnouncer::State::AngleUnit,
                                 QString::fromUtf8(kSpokenAngleUnit[static_cast<int>(calc_.Unit())]));
}

void TfmCalc::mn1EditCopyClick(QObject*) { QGuiApplication::clipboard()->setText(QString::fromStdString(calc_.CopyText())); }

void TfmCalc::mn1EditPasteClick(QObject*) {
    calc_.Paste([] {
        std::string text = QGuiApplication::clipboard()->text().toStdString();
        if (lcCommands().isDebugEnabled()) qCDebug(lcCommands, "paste of \"%s\"", logLine(text).c_str());
        return text;
    });
}

void TfmCalc::mn1HelpShowClick(QObject*) { ShowHelpFile(); }

void TfmCalc::ShowHelpFile() {
    // The name is matched without regard to case; a directory of that name does not count.
    const QDir dir(helpDirectory_);
    const QStringList found = dir.entryList({kHelpFileName}, QDir::Files | QDir::Hidden, QDir::Name);
    if (!found.isEmpty()) {
        // Without a launcher (no xdg-open) nothing would open and nothing would say why.
        if (!openUrl_(QUrl::fromLocalFile(dir.absoluteFilePath(found.first()))))
            ShowMessageBox(msgHelpNoViewer, mbkWarning);
    } else {
        ShowMessageBox(msgHelpNotFound, mbkWarning);
    }
    ParkFocus();
}

void TfmCalc::CallAfterFirstPaint(std::function<void()> work) { afterFirstPaint_ = std::move(work); }

void TfmCalc::runAfterFirstPaint() {
    if (auto work = std::exchange(afterFirstPaint_, nullptr)) work();
}

void TfmCalc::mn1HelpAboutClick(QObject*) {
    // Built on the first request, and kept: nothing of it is needed before, and building
    // it at start-up cost about 5 ms and 0.4 MB.
    if (!aboutBox_) {
        ownAboutBox_ = std::make_unique<TAboutBox>();
        aboutBox_ = ownAboutBox_.get();
    }
    aboutBox_->exec();
    takeKeyboard(this);
}

}  // namespace numeon
