#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "changelog_version.hpp"
#include "ui/about/aboutfrm.hpp"
#include "ui/calc/calcfrm.hpp"

// This program is linked with the version object made from other_version.changelog, in
// place of the project's: the windows must name the version that changelog gives, and only
// its newest entry's.
namespace numeon {
namespace {

TEST(OtherChangelogTest, WindowsAndApplicationNameItsNewestVersion) {
    const QString version = changelogVersion(QStringLiteral(NUMEON_OTHER_CHANGELOG));
    ASSERT_EQ(version, QStringLiteral("2.0~rc1"));
    ASSERT_FALSE(projectVersion().isEmpty());
    ASSERT_NE(version, projectVersion()) << "the fixture must name a version the project does not";

    EXPECT_EQ(QApplication::applicationVersion(), version);
    TfmCalc window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Numeon ") + version);
    TAboutBox about(&window);
    auto* label = about.findChild<QLabel*>(QStringLiteral("Version"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Версия ") + version);
}

}  // namespace
}  // namespace numeon
