#pragma once
// The main window fmCalc: the controls built from the control table, the handlers that
// hand each click, key release and menu command to the calculator core (each run through
// one guard, which ends a failing command in the default error box), focus parking, the
// status-bar hints, the menu and its shortcuts, the clipboard and the help file.

#include <QMainWindow>
#include <QHash>
#include <QSet>
#include <functional>
#include <memory>

#include "calc/calc.hpp"
#include "ui/calc/key_map.hpp"

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QStyle;
class QUrl;

namespace numeon {

class FocusSink;
class LayoutColours;
class ScreenReaderAnnouncer;
class StatusHints;
struct ControlRow;
class TAboutBox;

class TfmCalc : public QMainWindow, private CalcView {
    Q_OBJECT

public:
    // Returns false when no program could be started to open the document.
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit TfmCalc(QWidget* parent = nullptr);
    ~TfmCalc() override;

    // The About window shown by the About command; without one, the command builds its
    // own on the first request.
    void SetAboutBox(TAboutBox* aboutBox) { aboutBox_ = aboutBox; }
    // Work that the first paint need not wait for: it runs right after the window's
    // first paint.
    void CallAfterFirstPaint(std::function<void()> work);
    // How documents are opened with the desktop's default program; tests record it.
    void SetUrlOpener(UrlOpener opener) { openUrl_ = std::move(opener); }
    // The directory searched for the help file; the executable's own by default.
    void SetHelpDirectory(QString dir) { helpDirectory_ = std::move(dir); }

    const Calculator& calculator() const { return calc_; }
    QWidget* control(std::string_view name) const;

    // The key-release handler: key is the virtual-key code of the released key.
    void FormKeyUp(int key);
    void ParkFocus() override;
    void ToggleAngleUnit();
    void ReadDecimalSeparator();

    // Click handlers, one per command; Sender is the clicked control.
    void btClick(QObject* sender);
    void btFormerClick(QObject* sender);
    void btPlusMinusClick(QObject* sender);
    void btBkSpaceClick(QObject* sender);
    void btSumClick(QObject* sender);
    void btDecClick(QObject* sender);
    void btMulClick(QObject* sender);
    void btDivClick(QObject* sender);
    void btPowClick(QObject* sender);
    void btResClick(QObject* sender);
    void btClearClick(QObject* sender);
    void btLBracClick(QObject* sender);
    void btRBracClick(QObject* sender);
    void btSinClick(QObject* sender);
    void btCosClick(QObject* sender);
    void btTanClick(QObject* sender);
    void btCtgClick(QObject* sender);
    void btSquareClick(QObject* sender);
    void btLogNClick(QObject* sender);
    void btPiClick(QObject* sender);
    void biEClick(QObject* sender);
    void cbInvClick(QObject* sender);
    void rgDegClick(QObject* sender);
    void mn1EditCopyClick(QObject* sender);
    void mn1EditPasteClick(QObject* sender);
    void mn1HelpShowClick(QObject* sender);
    void mn1HelpAboutClick(QObject* sender);
    void ShowHelpFile();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // CalcView
    void ShowMessageBox(std::int32_t index, std::int32_t kind) override;
    void DisplayTextChanged(const std::string& text) override;
    void SetBracketCaption(const std::string& caption) override;
    void SetFunctionCaptions(const FunctionCaptions& captions) override;

    void FormActivate();
    void runAfterFirstPaint();
    void nameBracketIndicator();
    void buildControls();
    QWidget* createControl(const ControlRow& row);
    QWidget* createAngleUnitGroup(const ControlRow& row);
    void buildMenu();
    void setTabOrder();
    void clickButton(std::string_view name);
    void keyPressed(const QKeyEvent* event);
    void keyReleased(QKeyEvent* event);
    void noteHelpKeyPress(const QKeyEvent& event);

    // Every command runs through here, where the window dispatches it: what it raises
    // ends in the default error box and never unwinds into Qt's code that called the
    // handler.
    void runCommand(const std::function<void()>& command);
    // Connects a control's signal to its handler, run as a command with the control as
    // Sender.
    template <class Sender, class Signal>
    void connectCommand(Sender* sender, Signal signal, void (TfmCalc::*handler)(QObject*));

    Calculator calc_;
    LayoutColours* colours_ = nullptr;
    QWidget* Panel2 = nullptr;
    QStyle* compactLabels_ = nullptr;
    QStatusBar* sb1 = nullptr;
    QLineEdit* edInOut = nullptr;
    FocusSink* edHide = nullptr;
    QLabel* stP = nullptr;
    QCheckBox* cbInv = nullptr;
    QGroupBox* rgDeg = nullptr;
    QButtonGroup* rgDegItems = nullptr;
    QMenu* mn1Help = nullptr;
    QAction* mn1HelpShow = nullptr;
    QHash<QString, QWidget*> controls_;
    QSet<QObject*> keyReleaseRoutes_;  // controls whose key releases feed the keyboard map
    KeyMeanings keyMeanings_;          // what each key down now will do at its release
    std::unique_ptr<StatusHints> hints_;
    ScreenReaderAnnouncer* announcer_ = nullptr;  // owned by edHide
    int spokenOpenBrackets_ = 0;
    TAboutBox* aboutBox_ = nullptr;
    std::unique_ptr<TAboutBox> ownAboutBox_;
    UrlOpener openUrl_;
    std::function<void()> afterFirstPaint_;
    QString helpDirectory_;
    bool activated_ = false;
    bool placed_ = false;
    bool helpKeyDown_ = false;  // an F1 press reached the window; its release opens the help
};

}  // namespace numeon
