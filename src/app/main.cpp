#include "app/numeon_application.hpp"
#include "app/orderly_exit.hpp"
#include "app/startup_probe.hpp"
#include "app/x11_keyboard.hpp"
#include "fpenv/fpenv.hpp"
#include "ui/shared/fonts.hpp"
#include "ui/shared/placement.hpp"
#include "ui/shared/resources.hpp"
#include "ui/calc/calcfrm.hpp"

#include <optional>

namespace {

// Far longer than a clean teardown, also in a sanitized build on loaded cores (where
// every free records its full stack); short enough that a hung one does not outlive
// the user's next look at the task list.
constexpr auto kTeardownLimit = std::chrono::seconds(5);

}  // namespace

int main(int argc, char** argv) {
    int status = 0;
    std::optional<numeon::TeardownWatchdog> watchdog;
    {
        numeon::NumeonApplication app(argc, argv);
        numeon::initFloatingPointEnvironment();
        numeon::enableDetectableAutoRepeat();
        numeon::initResources();
        numeon::installFontSubstitutions();
        {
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
            status = app.exec();
        }
        numeon::settleWindowSystem();
        watchdog.emplace(kTeardownLimit, status);
    }
    watchdog.reset();
    return status;
}
