#include <gtest/gtest.h>

#include "app/numeon_application.hpp"
#include "fpenv/fpenv.hpp"
#include "ui/shared/fonts.hpp"
#include "ui/shared/resources.hpp"

// Tests of the main window run inside the program's own application object, so that an
// exception escaping a command ends in the default error box as it does in the program.
// Without a platform chosen they run offscreen, so that discovery and CI need no display.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    numeon::NumeonApplication app(argc, argv);
    numeon::initFloatingPointEnvironment();
    numeon::initResources();
    numeon::installFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
