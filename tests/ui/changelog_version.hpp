#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>

namespace numeon {

// The version a changelog's newest entry names, read here on its own rather than through
// the build's reading of it: its first line is "numeon (VERSION) DISTRIBUTION; ...".
// Empty when the file or that line is missing.
inline QString changelogVersion(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    static const QRegularExpression kEntry(QStringLiteral("^numeon \\(([^)]+)\\) "));
    return kEntry.match(QString::fromUtf8(file.readLine())).captured(1);
}

// The project's own changelog, which the program being tested was built from.
inline QString projectVersion() {
    return changelogVersion(QStringLiteral(NUMEON_CHANGELOG));
}

}  // namespace numeon
