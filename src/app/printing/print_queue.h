#pragma once

#include <QCoroTask>
#include <QObject>
#include <functional>

// A line of print jobs (one per printer): jobs reach the print server one after the other, in the
// order they were attached, whoever attached them. A failing job does not stop the line.
class PrintQueue : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Waits for every job attached before, runs `job`, and returns when it is done.
    QCoro::Task<> enqueue(std::function<QCoro::Task<>()> job);
    // Attached and not yet finished, the running one included.
    int pending() const { return static_cast<int>(m_issued - m_serving); }

signals:
    void advanced();

private:
    quint64 m_issued = 0;
    quint64 m_serving = 0;
};
