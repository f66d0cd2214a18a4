#pragma once

#include "models/ifood/ifood_handshake_dispute.h"
#include "models/order.h"
#include "models/provider.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class CancellationController;
class CustomButton;
class QLabel;
class QScrollArea;
class QTimer;

// A customer's request to cancel, refund or wait, and the store's answer before it expires:
// the request and its items on the left, the time left on the right, the evidence photos, and
// one button per possible answer. Answering "Aceitar", "Recusar" or an alternative asks what it
// needs, sends it through the controller, and closes the dialog once iFood took it.
class DisputeDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 1000;
    // The store stops answering this long before iFood's deadline.
    static constexpr qint64 kSafetyMs = 5000;

    DisputeDialog(IfoodHandshakeDispute dispute, Order order, Provider provider, CancellationController *controller,
                  QWidget *parent = nullptr);

    // Opens the dialog (not dismissed from outside, no close button) and ends when it closes:
    // answered, "Fechar" after expiry, or torn down with the window.
    static QCoro::Task<> open(QWidget *context, IfoodHandshakeDispute dispute, Order order, Provider provider,
                              CancellationController *controller);

    // Width of the dialog in a window this wide: 80 % of it, at most 1000.
    static int dialogWidthFor(int windowWidth);
    // "Cancelamento", "Cancelamento Parcial"...; empty for an action outside the four.
    static QString actionLabel(const QString &action);
    // "MM:SS", minutes past 59 as they are.
    static QString formatRemaining(qint64 ms);

    bool isExpired() const { return m_expired; }
    qint64 remainingMs() const { return m_remainingMs; }
    QList<CustomButton *> answerButtons() const { return m_answerButtons; }

    // The three answers, as the buttons run them.
    QCoro::Task<> accept();
    QCoro::Task<> reject();
    QCoro::Task<> offer(int alternativeIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildLeft();
    QWidget *buildRight();
    QWidget *buildEvidence();
    void buildButtons();
    void startTimer();
    void tick();
    void setExpired();
    // Body height and button widths follow the window the dialog is shown in.
    void fitWindow(const QSize &window);
    QCoro::Task<> showOrder();
    QCoro::Task<> openEvidence(int index);
    void answered(bool ok);
    QWidget *context();

    IfoodHandshakeDispute m_dispute;
    Order m_order;
    Provider m_provider;
    QPointer<CancellationController> m_controller;
    QScrollArea *m_body = nullptr;
    QWidget *m_buttonRow = nullptr;
    QLabel *m_remaining = nullptr;
    QLabel *m_expiredLabel = nullptr;
    QList<CustomButton *> m_answerButtons;
    CustomButton *m_close = nullptr;
    QTimer *m_timer = nullptr;
    qint64 m_remainingMs = 0;
    bool m_expired = false;
    bool m_busy = false;
};
