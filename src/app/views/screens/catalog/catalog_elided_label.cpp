/*
 * Keeps the full string in m_full and gives QLabel a version cut to the current width whenever the
 * text, size or font changes.
 */
#include "catalog_elided_label.h"

#include <QEvent>

CatalogElidedLabel::CatalogElidedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    // An ignored width hint keeps the text length from steering the layout, which sets the width
    // refit cuts to.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void CatalogElidedLabel::setFullText(const QString &text)
{
    m_full = text;
    setToolTip(text);
    setAccessibleName(text);
    refit();
}

QSize CatalogElidedLabel::minimumSizeHint() const { return {24, QLabel::minimumSizeHint().height()}; }

void CatalogElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refit();
}

void CatalogElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refit();
}

void CatalogElidedLabel::refit()
{
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, std::max(0, width()));
    if (shown != text())
        QLabel::setText(shown);
}
