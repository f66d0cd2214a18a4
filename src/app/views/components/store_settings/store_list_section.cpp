/*
 * Lays out a heading with a create button above an area that shows either a message or a list of
 * rows. Subclasses switch between the two with showState() and setRows(), and both start by
 * emptying the list through clearRows(). The rows live in their own box, so the whole list can be
 * hidden at once.
 */
#include "store_list_section.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "views/components/inputs/custom_button.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

StoreListSection::StoreListSection(const QString &title, const QString &text, const QString &createLabel, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *head = new QHBoxLayout();
    head->setSpacing(16);
    auto *words = new QVBoxLayout();
    words->setSpacing(4);
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("storeListTitle"));
    AppStyles::header().applyTo(m_title);
    words->addWidget(m_title);
    m_text = new QLabel(text, this);
    m_text->setObjectName(QStringLiteral("storeListText"));
    m_text->setWordWrap(true);
    AppStyles::caption().withColor(AppColors::textMuted()).applyTo(m_text);
    words->addWidget(m_text);
    head->addLayout(words, 1);
    m_create = new CustomButton(createLabel, this);
    m_create->setObjectName(QStringLiteral("storeListCreate"));
    m_create->setButtonHeight(40);
    m_create->setIconShape(AppIcons::plus);
    head->addWidget(m_create, 0, Qt::AlignTop);
    column->addLayout(head);

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("storeListState"));
    m_state->setWordWrap(true);
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setContentsMargins(16, 20, 16, 20);
    AppStyles::caption().withColor(AppColors::textMuted()).applyTo(m_state);
    // The border is appended to the current style sheet, because assigning it alone would discard
    // whatever applyTo() may have put there.
    m_state->setStyleSheet(m_state->styleSheet() + QStringLiteral("QLabel#storeListState { border: 1px dashed %1; "
                                                                 "border-radius: 12px; }")
                                                       .arg(AppColors::css(AppColors::border())));
    m_state->hide();
    column->addWidget(m_state);

    m_rowsBox = new QWidget(this);
    m_rowsBox->setObjectName(QStringLiteral("storeListRows"));
    m_rows = new QVBoxLayout(m_rowsBox);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(10);
    column->addWidget(m_rowsBox);
}

void StoreListSection::showState(const QString &text)
{
    // The rows are dropped, not just hidden, so a setRows() that follows finds no old row and has
    // no focus to restore.
    clearRows();
    m_state->setText(text);
    m_state->show();
    m_rowsBox->hide();
}

void StoreListSection::setRows(const QList<QWidget *> &rows)
{
    // Which row had the keyboard, by place, before the old ones go.
    int focused = -1;
    QWidget *focus = QApplication::focusWidget();
    for (int i = 0; focus && i < m_rows->count(); ++i) {
        QWidget *old = m_rows->itemAt(i)->widget();
        // Focus may sit on a button inside the row, so descendants count too. The new focus goes
        // to the row itself, not to the matching button.
        if (old && (old == focus || old->isAncestorOf(focus)))
            focused = i;
    }
    clearRows();
    for (QWidget *row : rows) {
        row->setParent(m_rowsBox);
        m_rows->addWidget(row);
        // Changing a widget's parent hides it, so each row has to be shown again.
        row->show();
    }
    m_state->hide();
    m_rowsBox->show();
    // The place is limited to the last new row: if row 3 of rows 0 to 3 had focus and three rows
    // come back, min(3, 2) focuses row 2. An empty list restores nothing.
    if (focused >= 0 && !rows.isEmpty())
        rows.at(std::min<int>(focused, rows.size() - 1))->setFocus(Qt::OtherFocusReason);
}

void StoreListSection::clearRows()
{
    // takeAt() hands over the layout item but not the widget it holds, so the two are released
    // separately. The loop ends when the layout is empty and takeAt() returns null.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Later: the row may be the one whose button is being handled right now.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}
