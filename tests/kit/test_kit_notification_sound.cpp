// The new-order chime: the project's own sound file loads in the media back end (checked by media
// status, so a machine without audio output passes), and the sound setting is honoured.
#include "test_registry.h"
#include "helpers/notification_sound.h"
#include "repositories/global_state.h"
#include "test_env.h"

#include <QFile>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QTest>

class TestKitNotificationSound : public QObject
{
    Q_OBJECT
    TestEnv m_env;

    void setSound(bool on)
    {
        Setting s = settings().value();
        s.soundEnabled = on;
        settings().setValue(s);
    }

private slots:
    void resourceIsAnMp3()
    {
        QFile file(QStringLiteral(":/assets/sounds/notification.mp3"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.size() > 4000);
        // An MPEG audio frame header (sync bits) or an ID3 tag.
        QVERIFY((uchar(bytes[0]) == 0xFF && (uchar(bytes[1]) & 0xE0) == 0xE0) || bytes.startsWith("ID3"));
        QCOMPARE(NotificationSound::source().toString(), QStringLiteral("qrc:/assets/sounds/notification.mp3"));
    }

    void playLoadsTheChime()
    {
        setSound(true);
        NotificationSound sound;
        QVERIFY(!sound.player()); // nothing built before the first play
        sound.play();
        QMediaPlayer *player = sound.player();
        QVERIFY(player);
        QSignalSpy errors(player, &QMediaPlayer::errorOccurred);
        const auto loaded = [player] {
            const auto s = player->mediaStatus();
            return s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia
                   || s == QMediaPlayer::BufferingMedia || s == QMediaPlayer::EndOfMedia;
        };
        QTRY_VERIFY_WITH_TIMEOUT(loaded() || player->mediaStatus() == QMediaPlayer::InvalidMedia, 15000);
        QVERIFY2(player->mediaStatus() != QMediaPlayer::InvalidMedia, qPrintable(player->errorString()));
        QCOMPARE(player->error(), QMediaPlayer::NoError);
        QCOMPARE(errors.count(), 0);
        QVERIFY(player->duration() == 0 || (player->duration() > 500 && player->duration() < 2000));

        // Another order: the same player plays again.
        sound.play();
        QCOMPARE(sound.player(), player);
    }

    void soundOffPlaysNothing()
    {
        setSound(false);
        NotificationSound sound;
        sound.play();
        QVERIFY(!sound.player());
        setSound(true);
    }
};

RIDODOR_TEST_MAIN(TestKitNotificationSound)
#include "test_kit_notification_sound.moc"
