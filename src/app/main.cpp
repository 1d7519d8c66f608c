#include "app/numeon_application.hpp"
#include "app/startup_probe.hpp"
#include "fpenv/fpenv.hpp"
#include "ui/shared/fonts.hpp"
#include "ui/shared/placement.hpp"
#include "ui/shared/resources.hpp"
#include "ui/calc/calcfrm.hpp"

int main(int argc, char** argv) {
    numeon::NumeonApplication app(argc, argv);
    numeon::initFloatingPointEnvironment();
    numeon::enableDetectableAutoRepeat();
    numeon::initResources();
    numeon::installFontSubstitutions();

    // The About window is built by the main window when first asked for. The icon is
    // drawn by the desktop, not in the window, so decoding its four sizes waits until the
    // first frame is on the screen; every window takes it from the application.
    numeon::TfmCalc fmCalc;
    fmCalc.CallAfterFirstPaint([&app] { app.setWindowIcon(numeon::applicationIcon()); });
    app.setMainWindow(&fmCalc);

    numeon::StartupProbe::installIfRequested(&fmCalc);  // bench/startup only
    fmCalc.show();
    // Ask for the keyboard at once: the first keys typed must reach the calculator,
    // also where no window manager hands out the focus. (A Wayland compositor gives
    // new windows the keyboard by itself.)
    numeon::takeKeyboard(&fmCalc);
    return app.exec();
}
