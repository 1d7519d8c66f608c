// The floor for start-up time and memory: a bare Qt Widgets main window with the same
// kinds and number of controls as the calculator (a menu bar with 2 menus and 4 items,
// a status bar, 30 push buttons, a line edit, a zero-size widget, 2 group boxes, a group
// box holding 2 radio buttons, a check box and a label) and nothing else: default font,
// palette and style, no icon, no resources, no calculator.
//
// With NUMEON_FLOOR_FONTS=layout in the environment the floor carries the calculator's
// faces as well (Liberation Sans at 11 px and bold at 11, 13, 16 and 24 px on its
// buttons, 13 px on its edit), which tells how much of the difference is those fonts.

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "app/startup_probe.hpp"
#include "ui/shared/fonts.hpp"

namespace {

constexpr int kWidth = 316;
constexpr int kPanelHeight = 199;

// Captions of the same length and script as the calculator's.
constexpr const char* kButtons[30] = {
    "1", "4", "7", "2", "5", "8", "3", "6", "9", "0", "+/-", "Сброс", "+", "-", "x",
    "/", ",", "<----", "=", "x^2", "Ln x", "Sin", "Cos", "Tan", "Ctg", "Pi", "e", "^", "(", ")",
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool layoutFonts = qEnvironmentVariable("NUMEON_FLOOR_FONTS") == QLatin1String("layout");
    QMainWindow window;
    window.setWindowTitle("Floor");
    if (layoutFonts) {
        numeon::installFontSubstitutions();
        window.setFont(numeon::pixelFont(numeon::kFaceMsSansSerif, 11));
    }

    QMenu* edit = window.menuBar()->addMenu("&Правка");
    edit->addAction("&Копировать", QKeySequence("Ctrl+C"));
    edit->addAction("&Вставить", QKeySequence("Ctrl+V"));
    QMenu* help = window.menuBar()->addMenu("&Справка");
    help->addAction("С&правка\tF1");
    help->addAction("&О программе...", QKeySequence("Ctrl+F1"));
    window.setStatusBar(new QStatusBar);

    auto* panel = new QWidget;
    panel->setFixedSize(kWidth, kPanelHeight);
    window.setCentralWidget(panel);
    for (int i = 0; i < 30; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(kButtons[i]), panel);
        b->setGeometry(8 + (i % 7) * 44, 36 + (i / 7) * 32, 41, 29);
        constexpr int kBoldSizes[] = {11, 13, 16, 24};
        if (layoutFonts && i % 5) b->setFont(numeon::pixelFont(numeon::kFaceMsSansSerif, kBoldSizes[i % 5 - 1], true));
    }
    auto* display = new QLineEdit("0", panel);
    display->setReadOnly(true);
    if (layoutFonts) display->setFont(numeon::pixelFont(numeon::kFaceMsSansSerif, 13));
    display->setGeometry(4, 0, 309, 25);
    (new QWidget(panel))->setGeometry(128, 48, 0, 0);
    (new QGroupBox("Скобки", panel))->setGeometry(260, 32, 51, 33);
    (new QGroupBox("Функция", panel))->setGeometry(88, 32, 63, 33);
    auto* units = new QGroupBox("Углы", panel);
    units->setGeometry(155, 32, 101, 33);
    (new QRadioButton("Рад", units))->setGeometry(4, 14, 46, 17);
    auto* degrees = new QRadioButton("Град", units);
    degrees->setGeometry(50, 14, 46, 17);
    degrees->setChecked(true);
    (new QCheckBox("Обрат.", panel))->setGeometry(93, 44, 53, 17);
    (new QLabel("(=0", panel))->setGeometry(275, 45, 22, 17);
    window.setFixedSize(kWidth, window.menuBar()->sizeHint().height() + kPanelHeight + 19);

    numeon::StartupProbe::installIfRequested(&window);
    window.show();
    return app.exec();
}
