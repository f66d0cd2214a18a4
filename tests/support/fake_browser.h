#pragma once

#include <QList>
#include <QTemporaryDir>
#include <QUrl>

// A stand-in for the system's xdg-open, first on PATH for the test process: it records every
// address it is handed and ends with the exit status the test chose (0: a browser took it).
class FakeBrowser
{
public:
    FakeBrowser();
    ~FakeBrowser();
    FakeBrowser(const FakeBrowser &) = delete;
    FakeBrowser &operator=(const FakeBrowser &) = delete;

    // What the opener does from now on: end with `exitStatus`, after `seconds` (a browser kept
    // in the foreground holds its opener that long).
    void behave(int exitStatus, int seconds = 0);
    // Takes the opener off PATH altogether.
    void uninstall();
    QList<QUrl> opened() const;
    void clear();

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};
