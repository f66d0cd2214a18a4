#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QProcess;

// The counter-order page in a window of its own ("Novo pedido", 1280 x 800, under the counter
// title bar), drawn by the counter program (ridodor-balcao), which carries the browser engine.
// The program starts when the window first opens; one window at a time: opening again loads the
// new address in it and brings it forward. Closing the window ends the program.
class BalcaoWindow : public QObject
{
    Q_OBJECT
public:
    // Opens `url` in the window; false when there is no counter program or it does not start
    // (the caller then goes to the system browser). A program that starts but finds no browser
    // engine it can draw with hands the address to the system browser itself.
    static bool open(const QUrl &url);
    // The open window, if any.
    static BalcaoWindow *current();
    // Where the counter program is looked for; empty means none. Set by tests.
    static void setEnginePath(const QString &path);
    static QString enginePath();

    ~BalcaoWindow() override;
    QUrl address() const { return m_address; }
    // Ends the program, as the window's close button would.
    void close();

signals:
    void closed();

private:
    explicit BalcaoWindow(QProcess *process);
    void send(const QUrl &url);

    QProcess *m_process;
    QUrl m_address;
};
