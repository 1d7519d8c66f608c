#pragma once

#include <QPoint>

class QWidget;

namespace numeon {

// Where a window stands centred on its screen: left and top are half of what the
// screen leaves free, in whole pixels and never negative.
QPoint screenCentre(const QWidget* window);

}  // namespace numeon
