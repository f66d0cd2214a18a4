#pragma once

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QVariant>
#include <functional>

// A named two-ended channel between the host program and the library. Each side installs a
// handler for calls from the other side; a call is delivered on the next turn of the event loop,
// like a message, and answers with a value or throws (NotImplementedError when unhandled).
class MethodChannel : public QObject
{
    Q_OBJECT
public:
    enum class Side { Host, App };
    using Handler = std::function<QVariant(const QString &method, const QVariant &argument)>;

    // The end of channel `name` that belongs to `side`; created on first use, lives for the process.
    static MethodChannel *endpoint(const QString &name, Side side);

    QString name() const { return m_name; }
    void setMethodCallHandler(Handler handler) { m_handler = std::move(handler); }
    bool hasHandler() const { return bool(m_handler); }

    // Calls `method` on the other end and waits for its answer.
    QCoro::Task<QVariant> invokeMethod(QString method, QVariant argument = {});

private:
    MethodChannel(QString name, Side side);
    MethodChannel *peer() const;

    QString m_name;
    Side m_side;
    Handler m_handler;
};
