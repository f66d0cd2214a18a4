/*
 * Writes a shell script into a temporary directory and puts that directory ahead of the old PATH,
 * which the destructor restores. Each run appends its first argument to a text file beside the
 * script, and opened() parses those lines back into URLs.
 */
#include "fake_browser.h"

#include <QFile>

FakeBrowser::FakeBrowser() : m_oldPath(qgetenv("PATH"))
{
    behave(0);
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
}

FakeBrowser::~FakeBrowser() { qputenv("PATH", m_oldPath); }

void FakeBrowser::behave(int exitStatus, int seconds)
{
    QFile script(m_dir.filePath(QStringLiteral("xdg-open")));
    script.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // arg() fills numbered markers, so printf's %s reaches the shell untouched.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nsleep %2\nexit %3\n")
                     .arg(m_dir.filePath(QStringLiteral("opened")))
                     .arg(seconds)
                     .arg(exitStatus)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void FakeBrowser::uninstall() { QFile::remove(m_dir.filePath(QStringLiteral("xdg-open"))); }

QList<QUrl> FakeBrowser::opened() const
{
    QList<QUrl> urls;
    QFile file(m_dir.filePath(QStringLiteral("opened")));
    // The file appears with the first run; before that, or after clear(), the list is empty.
    if (!file.open(QIODevice::ReadOnly))
        return urls;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            urls << QUrl::fromEncoded(line);
    }
    return urls;
}

void FakeBrowser::clear() { QFile::remove(m_dir.filePath(QStringLiteral("opened"))); }
