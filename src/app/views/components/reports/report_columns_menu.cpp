/*
 * Shows one checkbox per report column in a popup, while the controller owns the set of hidden
 * columns. A toggle goes to the controller first, then `refresh()` rewrites every box from that
 * set, so the ticks show what was accepted rather than what was clicked. The menu filters the key
 * events of its boxes to move the focus between them.
 */
#include "report_columns_menu.h"

#include "controllers/report_controller.h"
#include "helpers/app_colors.h"
#include "helpers/focus_chain.h"
#include "views/components/inputs/checkbox_control.h"

#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

ReportColumnsMenu::ReportColumnsMenu(ReportController *controller, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_controller(controller)
{
    setObjectName(QStringLiteral("reportColumnsMenu"));
    setAccessibleName(QStringLiteral("Colunas"));
    // The menu deletes itself when it closes, so it must be created with `new` and not used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QFrame#reportColumnsMenu { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 16, 10);
    column->setSpacing(2);
    for (const ReportColumn &entry : ReportColumn::all()) {
        auto *box = new CheckboxControl(entry.title, {}, this);
        box->setObjectName(QStringLiteral("reportColumn_") + entry.title);
        box->setAccessibleName(entry.title);
        // Key presses go to the focused box, not to the menu, so each box needs the filter.
        box->installEventFilter(this);
        const QString title = entry.title;
        connect(box, &CheckboxControl::toggled, this, [this, title](bool on) {
            // Refused for the last visible column; refresh puts the tick back.
            m_controller->setColumnVisible(title, on);
            refresh();
        });
        m_boxes.append(box);
        column->addWidget(box);
    }
    refresh();
}

void ReportColumnsMenu::refresh()
{
    const QSet<QString> &hidden = m_controller->hiddenColumns();
    // With 8 columns and 7 hidden this gives 1, which marks the remaining box as the last. The
    // count holds as long as the hidden set contains only titles from `ReportColumn::all()`.
    const int visibleCount = ReportColumn::all().size() - hidden.size();
    for (CheckboxControl *box : m_boxes) {
        const bool visible = !hidden.contains(box->text());
        // Without the blocker, setting a tick here could emit `toggled` and lead back into the
        // controller and this method.
        const QSignalBlocker block(box);
        box->setChecked(visible);
        // The one column left cannot go: unticking it is refused and the box says why.
        const bool last = visible && visibleCount <= 1;
        box->setToolTip(last ? QStringLiteral("A tabela precisa de ao menos uma coluna.") : QString());
        box->setProperty("dimmed", !visible);
        // Setting a dynamic property does not repaint the box by itself.
        box->update();
    }
}

void ReportColumnsMenu::popup(QWidget *anchor)
{
    // The size must be settled first, since the placement below relies on `width()` and
    // `height()`.
    adjustSize();
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height() + 4));
    if (const QScreen *screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::min(at.x(), area.right() - width()));
        // Too low for the screen, the menu flips above the anchor. With the anchor's top at 1000,
        // 30 high, a menu 300 high and a screen bottom of 1079, it would start at 1034 and end at
        // 1334, so it moves to 1000 - 300 - 4 = 696.
        if (at.y() + height() > area.bottom())
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height() - 4);
    }
    move(at);
    show();
    // Comes after `show()`, as a hidden widget cannot take the focus.
    FocusChain::focusFirst(this);
}

bool ReportColumnsMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrows walk the boxes as in any menu; Tab stays inside.
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Tab) {
            FocusChain::move(this, true);
            return true;
        }
        // Qt reports Shift+Tab as `Key_Backtab`. Returning true keeps the box from also acting on
        // the key; other keys, such as Space, still reach it.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Backtab) {
            FocusChain::move(this, false);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
