#pragma once

#include "models/enums/provider_status_enum.h"

#include <QWidget>

class QPainter;

// A connection's status as a pill: a dot and the label on the status colour at 12 %.
class ProviderStatusBadge : public QWidget
{
    Q_OBJECT
public:
    explicit ProviderStatusBadge(ProviderStatusEnum status, QWidget *parent = nullptr);

    void setStatus(ProviderStatusEnum status);
    ProviderStatusEnum status() const { return m_status; }
    // The colour of the current theme.
    QColor color() const;

    // The pill itself, shared with the other status pills of the connections page.
    static QSize pillSize(const QFont &font, const QString &label, const QWidget *widget);
    static void paintPill(QPainter &painter, const QRect &rect, const QColor &color, const QFont &font, const QString &label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont paintFont() const;

    ProviderStatusEnum m_status;
};
