#pragma once

#include <QObject>
#include <QUrl>

class QAudioOutput;
class QMediaPlayer;

// The new-order chime. The player is built on the first play and kept: building it starts the
// media back end, which is slow the first time. Playing never waits and never fails loudly: a
// machine without sound still takes orders.
class NotificationSound : public QObject
{
    Q_OBJECT

public:
    explicit NotificationSound(QObject *parent = nullptr);
    ~NotificationSound() override;

    static QUrl source();

    // Plays the chime from the start when the soundEnabled setting is on.
    void play();
    // The player once built (for tests), else null.
    QMediaPlayer *player() const { return m_player; }

private:
    void build();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
};
