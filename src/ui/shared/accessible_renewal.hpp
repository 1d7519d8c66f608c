#pragma once
// Widgets that present themselves to assistive technologies through an interface of
// their own (made by a factory from what the widget is or carries) must not keep one
// that the toolkit made while they were being built: Qt builds and caches an interface
// for a widget on the first accessibility event about it (a new name, a new text), whether
// or not any assistive technology listens, and such events come from inside QWidget's
// constructor.

#include <QAccessible>

#include <functional>

class QObject;

namespace numeon {

// Drops the interface cached for `object` unless it already has the role `expected`,
// so that the next request asks the factories again.
void renewAccessibleInterface(QObject* object, QAccessible::Role expected);
// The same for interfaces told apart by more than their role: drops the cached one
// unless `current` accepts it.
void renewAccessibleInterface(QObject* object, const std::function<bool(QAccessibleInterface&)>& current);

}  // namespace numeon
