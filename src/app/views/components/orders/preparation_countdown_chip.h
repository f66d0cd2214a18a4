#pragma once

#include <QDateTime>
#include <QPixmap>
#include <QWidget>
#include <optional>

class PeriodicTimer;

// How long until a scheduled order must go to the kitchen, on its card. Refreshes every minute
// while it exists.
class PreparationCountdownChip : public QWidget
{
    Q_OBJECT
public:
    enum class Urgency { none, ahead, now, late };
    struct State {
        Urgency urgency = Urgency::none;
        QString text;
    };

    // Whole hours and minutes, truncated, no spaces: "45min", "1h5min".
    static QString shortDuration(qint64 seconds);
    // What the chip says at `now`; none without a preparation time.
    static State stateAt(const std::optional<QDateTime> &prepareAt, const QDateTime &now);
    static QColor colorOf(Urgency urgency);

    explicit PreparationCountdownChip(QWidget *parent = nullptr);

    void setPrepareAt(std::optional<QDateTime> prepareAt);
    // Reads the clock again; the minute timer calls it.
    void refresh();

    const State &state() const { return m_state; }
    QString text() const { return m_state.text; }
    Urgency urgency() const { return m_state.urgency; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    std::optional<QDateTime> m_prepareAt;
    State m_state;
    PeriodicTimer *m_timer = nullptr;
};
