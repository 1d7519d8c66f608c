#include "ui/about/resources.hpp"

// Q_INIT_RESOURCE names a function at global scope, so it cannot be called from inside
// the namespace.
static void initNumeonResources() { Q_INIT_RESOURCE(numeon); }

namespace numeon {

void initResources() { initNumeonResources(); }

QIcon applicationIcon() {
    initResources();
    QIcon icon;
    for (const char* size : {"16", "32", "48", "256"})
        icon.addFile(QStringLiteral(":/numeon/mainicon-%1.png").arg(QLatin1String(size)));
    return icon;
}

}  // namespace numeon
