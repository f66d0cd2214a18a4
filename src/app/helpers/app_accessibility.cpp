/*
 * Gives plain widgets an accessible role by storing it as a dynamic property, which a factory
 * reads when Qt asks for the widget's interface. Marking a widget does not speak it; announce
 * raises the event separately.
 */
#include "app_accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {
const char *const kRoleProperty = "ridodorAccessibleRole";

QAccessibleInterface *roleFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    // Null means not handled here, so Qt goes on to its other factories and unmarked widgets keep
    // their usual interface.
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}
} // namespace

void AppAccessibility::setRole(QWidget *widget, QAccessible::Role role)
{
    // Installed on first use, not by a static initialiser: the order of those across files is unknown.
    static const bool installed = [] {
        // Runs once per process; installing again for each widget would needlessly repeat the
        // registration.
        QAccessible::installFactory(&roleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

void AppAccessibility::markAlert(QWidget *widget, const QString &text)
{
    setRole(widget, QAccessible::AlertMessage);
    widget->setAccessibleName(text);
}

void AppAccessibility::announce(QWidget *widget)
{
    if (!widget)
        return;
    // The event reaches the reader as an alert about this widget, so its role and name should
    // already be set.
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}
