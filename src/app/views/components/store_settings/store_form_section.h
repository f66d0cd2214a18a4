#pragma once

#include "core/json_read.h"

#include <QWidget>
#include <optional>

class CustomTextField;
class QLabel;
class QLayout;
class QToolButton;

// One section of the store form: its fields, their checks and the payload it saves. Only what is
// on screen takes part: a field hidden with the content it belongs to is neither checked nor sent.
class StoreFormSection : public QWidget
{
    Q_OBJECT
public:
    explicit StoreFormSection(QWidget *parent = nullptr);

    // Runs the checks of the fields on screen; true when every one passes.
    virtual bool validate();
    // The keys this section saves, in the backend's order.
    virtual Json payload() const = 0;

    // The kit's fields inside `root` that are visible to it and enabled, each checked once.
    static bool validateVisible(QWidget *root);
    // Is `widget` on screen as far as `root` decides (its own and its parents' hidden flags)?
    static bool shownIn(const QWidget *widget, const QWidget *root);

    // Small pieces every section uses.
    static QLabel *note(const QString &text, QWidget *parent, const char *objectName = nullptr);
    static QLabel *warning(const QString &text, QWidget *parent, const char *objectName = nullptr);
    static QLabel *subtitle(const QString &text, QWidget *parent);
    static QWidget *divider(QWidget *parent);
    // The red remove button of a row of the delivery areas; `purpose` is its tool tip and name.
    static QToolButton *removeButton(const QString &purpose, QWidget *parent);
    // A minutes field: digits only (a letter cannot be typed), so what is saved is what is read.
    static CustomTextField *minutesField(const QString &hint, std::optional<qint64> minutes, QWidget *parent);
    // Its trimmed text as an integer, or null when empty.
    static Json minutesJson(const CustomTextField *field);
    // Space above a control that sits beside labelled fields, so it lines up with their boxes.
    static int labelOffset();
};
