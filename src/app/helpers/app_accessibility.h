#pragma once

#include <QAccessible>
#include <QString>

class QWidget;

// What a screen reader needs beyond the names widgets carry: the role of a plain widget that acts
// as something else (an alert, a drop-down drawn on a frame), and the alert event that makes the
// reader speak a notice or a pop-up when it appears.
class AppAccessibility
{
public:
    // Call these before anything asks for the widget's accessible interface (in its constructor):
    // Qt keeps the first interface it made for a widget.
    static void setRole(QWidget *widget, QAccessible::Role role);
    // The alert role, with `text` as what is read out.
    static void markAlert(QWidget *widget, const QString &text);
    // Raises the alert event for a marked widget that just came on screen.
    static void announce(QWidget *widget);
};
