#include "ui/shared/fonts.hpp"

#include <QString>
#include <QStringList>

namespace numeon {

namespace {

struct FaceSubstitution {
    const char* face;
    const char* substitutes[2];
};

// fontconfig's own aliases send all three faces to DejaVu Sans, which is wider than the
// layouts allow and not even monospace for Lucida Console; hence the explicit table.
constexpr FaceSubstitution kSubstitutions[] = {
    {kFaceMsSansSerif, {"Liberation Sans", "DejaVu Sans"}},
    {kFaceArial, {"Liberation Sans", "DejaVu Sans"}},
    {kFaceLucidaConsole, {"Liberation Mono", "DejaVu Sans Mono"}},
};

}  // namespace

void installFontSubstitutions() {
    static const bool installed = [] {
        for (const FaceSubstitution& s : kSubstitutions) {
            QStringList list;
            for (const char* substitute : s.substitutes) list << QString::fromLatin1(substitute);
            QFont::insertSubstitutions(QString::fromLatin1(s.face), list);
        }
        return true;
    }();
    (void)installed;
}

QFont pixelFont(const char* face, int pixelSize, bool bold, bool italic) {
    QFont font(QString::fromLatin1(face));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    // The faces cover every character the windows show (Latin, Cyrillic, "©"), so no
    // fallback faces are gathered: that is a fontconfig sort for each face at start-up.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

}  // namespace numeon
