#pragma once

#include "models/reports/analytic_report.h"

#include <QFrame>

// A breakdown card of the analytic report: one labelled bar per item, filled to its share.
class AnalyticBarCard : public QFrame
{
    Q_OBJECT
public:
    enum class Kind { count, payment };

    AnalyticBarCard(const QString &title, const QList<AnalyticChartItem> &items, Kind kind, QWidget *parent = nullptr);

    // The fill (0..1) of each bar, in order: for tests.
    QList<double> fills() const { return m_fills; }

private:
    QList<double> m_fills;
};
