#pragma once

#include "helpers/app_icons.h"

#include <QFrame>

class QLabel;

// A headline figure of the analytic report: icon, caption and the value in the card's colour.
class AnalyticSummaryCard : public QFrame
{
    Q_OBJECT
public:
    AnalyticSummaryCard(AppIcons::Shape icon, const QString &caption, const QString &value, const QColor &color,
                        QWidget *parent = nullptr);

    QString value() const;

private:
    QLabel *m_value = nullptr;
};
