#pragma once

#include <QColor>
#include <QScrollArea>

// A strip of vertical bars (revenue per day, orders per hour) that scrolls sideways.
class AnalyticStrip : public QScrollArea
{
    Q_OBJECT
public:
    struct Bar {
        QString label;   // under the bar
        double value = 0;
        QString inside;  // written in the bar when it is tall enough
        QString tooltip;
    };

    AnalyticStrip(const QList<Bar> &bars, QColor color, double fullHeight, QWidget *parent = nullptr);

    // Heights as drawn, in points: for tests.
    QList<double> heights() const;
};
