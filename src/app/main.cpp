#include "app/numeon_application.hpp"
#include "app/startup_probe.hpp"
#include "fpenv/fpenv.hpp"
#include "ui/about/aboutfrm.hpp"
#include "ui/shared/fonts.hpp"
#include "ui/shared/placement.hpp"
#include "ui/shared/resources.hpp"
#include "ui/calc/calcfrm.hpp"

#include <memory>

int main(int argc, char** argv) {
    numeon::NumeonApplication app(argc, argv);
    numeon::initFloatingPointEnvironment();
    numeon::enableDetectableAutoRepeat();
    numeon::initResources();
    numeon::installFontSubstitutions();
    app.setWindowIcon(numeon::applicationIcon());

    // The main window is created first, then the About window, hidden until asked for.
    // Nothing of the About window is needed for the first paint, so it is built just
    // after it.
    numeon::TfmCalc fmCalc;
    std::unique_ptr<numeon::TAboutBox> AboutBox;
    fmCalc.CallAfterFirstPaint([&] {
        AboutBox = std::make_unique<numeon::TAboutBox>();
        fmCalc.SetAboutBox(AboutBox.get());
    });
    app.setMainWindow(&fmCalc);

    numeon::StartupProbe::installIfRequested(&fmCalc);  // bench/startup only
    fmCalc.show();
    // Ask for the keyboard at once: the first keys typed must reach the calculator,
    // also where no window manager hands out the focus. (A Wayland compositor gives
    // new windows the keyboard by itself.)
    numeon::takeKeyboard(&fmCalc);
    return app.exec();
}
