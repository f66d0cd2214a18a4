#include "notification_sound.h"

#include "core/log.h"
#include "repositories/global_state.h"

#include <QAudioOutput>
#include <QMediaPlayer>

NotificationSound::NotificationSound(QObject *parent) : QObject(parent) {}

NotificationSound::~NotificationSound()
{
    // Qt 6.4's GStreamer player reads freed memory when its pipeline loses its pads while the
    // player is being destroyed; stopped and emptied first, the pipeline winds down while whole.
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
}

QUrl NotificationSound::source() { return QUrl(QStringLiteral("qrc:/assets/sounds/notification.mp3")); }

void NotificationSound::build()
{
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    // In Qt 6 a player without an audio output is silent.
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [](QMediaPlayer::Error, const QString &text) {
        qCInfo(lcApp).noquote() << "som de novo pedido não tocou:" << text;
    });
    m_player->setSource(source());
}

void NotificationSound::play()
{
    if (!settings().value().soundEnabled)
        return;
    try {
        if (!m_player)
            build();
        // play() has no effect on a player already playing, so a second order rewinds the chime
        // instead.
        if (m_player->playbackState() == QMediaPlayer::PlayingState)
            m_player->setPosition(0);
        else
            m_player->play();
    } catch (const std::exception &e) {
        qCInfo(lcApp).noquote() << "som de novo pedido não tocou:" << e.what();
    }
}
