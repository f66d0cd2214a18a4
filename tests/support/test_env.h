#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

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
