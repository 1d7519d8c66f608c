#include "ui/shared/resources.hpp"

#include <QCoreApplication>

// Q_INIT_RESOURCE names a function at global scope, so it cannot be called from inside
// the namespace.
static void initNumeonResources() { Q_INIT_RESOURCE(numeon); }

namespace numeon {

void initResources() { initNumeonResources(); }

QIcon applicationIcon() {
    // Built once per application object: adding a file decodes it, and the four sizes
    // cost about 2 ms of start-up each time the application and the main window ask.
    static QIcon* icon = nullptr;
    if (!icon) {
        initResources();
        icon = new QIcon;
        for (const char* size : {"16", "32", "48", "256"})
            icon->addFile(QStringLiteral(":/numeon/mainicon-%1.png").arg(QLatin1String(size)));
        qAddPostRoutine([] {
            delete icon;
            icon = nullptr;
        });
    }
    return *icon;
}

}  // namespace numeon
