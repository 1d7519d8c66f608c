/*
 * Tests an object's accessible interface and deletes it from Qt's cache if rejected.
 */
#include "ui/shared/accessible_renewal.hpp"

namespace numeon {

void renewAccessibleInterface(QObject* object, QAccessible::Role expected) {
    renewAccessibleInterface(object, [expected](QAccessibleInterface& iface) { return iface.role() == expected; });
}

void renewAccessibleInterface(QObject* object, const std::function<bool(QAccessibleInterface&)>& current) {
    // The query builds and caches an interface when none exists, so that one is tested too.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface && !current(*iface)) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

}  // namespace numeon
