#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class QProcess;

// Practice on pretend orders: the simulator that ships with the app runs as our child on a free
// loopback port, this run talks to it instead of the real servers, and everything it keeps lives
// in a private folder of its own. The real settings and the real stored sign-in are neither read
// nor written meanwhile. One session per process.
class TrainingSession : public QObject
{
    Q_OBJECT

public:
    static TrainingSession &instance();

    bool isActive() const { return m_active; }

    // Starts the simulator, points this run at it and signs in as its store's owner. On failure
    // shows the error notice, puts everything back and gives false.
    QCoro::Task<bool> enter();
    // Signs out of the pretend store, stops the simulator, points this run back at the real
    // servers and storage and removes the training folder. The caller shows the real start.
    QCoro::Task<> leave();

    // What a training that ended in a crash left behind (its folder); called at start-up.
    static void removeLeftovers();
    // The simulator beside the installed program, or the one of this build tree; empty when none.
    static QString simulatorProgram();
    // The running simulator's process id, 0 when none.
    qint64 simulatorPid() const;

signals:
    void activeChanged(bool active);

private:
    explicit TrainingSession(QObject *parent = nullptr);
    static QString folder();
    // Starts the child and gives the port it listens on; throws when it cannot.
    QCoro::Task<quint16> startSimulator(QString token);
    QCoro::Task<> stopSimulator();
    // Back to the real servers and storage; the simulator must be stopped already.
    void putBack();
    void stopAtExit();

    QPointer<QProcess> m_process;
    bool m_active = false;
    bool m_busy = false;
};
