#include <gtest/gtest.h>

#include <cstdio>

#include "app/numeon_application.hpp"
#include "fpenv/fpenv.hpp"
#include "ui/shared/fonts.hpp"
#include "ui/shared/resources.hpp"

// Tests of the main window run inside the program's own application object, as in the
// program; its last-resort catch counts any exception that got past the window's own.
// Without a platform chosen they run offscreen, so that discovery and CI need no display.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    numeon::NumeonApplication app(argc, argv);
    numeon::initFloatingPointEnvironment();
    numeon::initResources();
    numeon::installFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // The window catches what its commands raise; nothing may reach the application's
    // last-resort catch, whichever test it came from.
    if (app.escapedExceptions() != 0) {
        std::fprintf(stderr, "%d exception(s) unwound through Qt's event delivery\n", app.escapedExceptions());
        return 1;
    }
    return result;
}
