#pragma once
// Widgets that present themselves to assistive technologies through an interface of
// their own (made by a factory from what the widget is or carries) must not keep one
// that the toolkit made while they were being built: Qt builds and caches an interface
// for a widget on the first accessibility event about it, which can come from inside
// QWidget's constructor while a screen reader runs.

#include <QAccessible>

class QObject;

namespace numeon {

// Drops the interface cached for `object` unless it already has the role `expected`,
// so that the next request asks the factories again. Does nothing while no assistive
// technology is active, when nothing can have been cached.
void renewAccessibleInterface(QObject* object, QAccessible::Role expected);

}  // namespace numeon
