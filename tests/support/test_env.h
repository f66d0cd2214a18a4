#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// Every test process starts from a private storage folder and a shrunk clock, so nothing touches
// the developer's own data and no test waits real behaviour time.
class TestEnv
{
public:
    TestEnv();
    QString dataDir() const { return m_dir.path(); }
    QString storagePath() const;

private:
    QTemporaryDir m_dir;
};

// Sets an environment variable for one scope and puts back what was there, also when the test
// fails half-way (QVERIFY returns early).
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    QByteArray m_name;
    std::optional<QByteArray> m_previous;
};
