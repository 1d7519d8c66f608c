#include "ui/shared/accessible_renewal.hpp"

namespace numeon {

void renewAccessibleInterface(QObject* object, QAccessible::Role expected) {
    if (!QAccessible::isActive()) return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface && iface->role() != expected) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
}

}  // namespace numeon
