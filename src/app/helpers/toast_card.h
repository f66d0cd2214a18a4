#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QToolButton;

// One notice on the toast overlay. The overlay positions and animates it; the card only knows
// its look, its text and its own 6 s.
class ToastCard : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { success, error, info };
    enum class State { pending, entering, shown, leaving };

    ToastCard(Kind kind, const QString &title, const QString &description, const QString &id, QWidget *parent);

    // A button under the text. A card with one stays until it is pressed or closed: what it asks
    // for must not slip away unseen. A click on the text then no longer closes it.
    void setAction(const QString &label);
    bool hasAction() const { return m_action != nullptr; }

    Kind kind() const { return m_kind; }
    QString id() const { return m_id; }
    QString title() const { return m_title; }
    QString description() const { return m_description; }
    State state() const { return m_state; }
    void setState(State state);

    // Lays the text out for this width (shrinking, then cutting it) and takes the height it needs.
    void setCardWidth(int width);
    void startCountdown();

    static constexpr int kShadow = 10; // room around the card for its shadow

signals:
    void expired();
    void closeRequested();
    void actionPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor accent() const;

    Kind m_kind;
    QString m_id;
    QString m_title;
    QString m_description;
    State m_state = State::pending;
    QLabel *m_icon = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_descriptionLabel = nullptr;
    QToolButton *m_close = nullptr;
    QPushButton *m_action = nullptr;
    QVBoxLayout *m_texts = nullptr;
    QTimer m_timer;
    QElapsedTimer m_running;
    qint64 m_remainingMs = 0;
};
