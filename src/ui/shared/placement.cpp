#include "ui/shared/placement.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace numeon {

QPoint screenCentre(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return window->pos();
    const QRect area = screen->geometry();
    return area.topLeft() + QPoint(std::max(0, (area.width() - window->width()) / 2),
                                   std::max(0, (area.height() - window->height()) / 2));
}

bool windowsPlaceThemselves() {
    // "wayland" and "wayland-egl" are Qt's Wayland plugins.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void centreOnScreen(QWidget* window) {
    if (windowsPlaceThemselves()) window->move(screenCentre(window));
}

void takeKeyboard(QWidget* window) {
    // Qt would ask the compositor for activation, which needs a token from the user's
    // last action; the compositor gives the keyboard to new windows and back to the
    // main window when a dialog closes by itself.
    if (windowsPlaceThemselves()) window->activateWindow();
}

}  // namespace numeon
