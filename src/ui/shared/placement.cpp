#include "ui/shared/placement.hpp"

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

}  // namespace numeon
