#pragma once

#include "models/storefront_status.h"

#include <QCoroTask>
#include <QWidget>
#include <optional>

class CustomButton;
class QLabel;
class QAbstractButton;

// Above the board: whether the store's own online menu takes orders, with the switch to pause,
// resume or open it out of hours; or, while the store is not set up, what is missing. Follows
// storefrontStatus and shows nothing until a status is known.
class StorefrontBanner : public QWidget
{
    Q_OBJECT
public:
    enum class Form { hidden, pending, open, closed };

    explicit StorefrontBanner(QWidget *parent = nullptr);

    static Form formOf(const std::optional<StorefrontStatus> &status);
    // "Falta 1 item para completar sua loja." and its three siblings.
    static QString pendingText(const StorefrontStatus &status);
    // The line under the title; empty when there is none.
    static QString detailText(const StorefrontStatus &status);
    // "Abrir agora", "Reabrir", "Fechar agora", or empty for no button.
    static QString actionLabel(const StorefrontStatus &status);

    Form form() const { return m_form; }
    bool isBusy() const { return m_busy; }

signals:
    // The pause or open call ended, well or not (tests and the gallery wait on it).
    void actionFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void restyle();
    void setBusy(bool busy);
    void openPendingStep();
    QCoro::Task<> runAction();

    Form m_form = Form::hidden;
    bool m_busy = false;
    QAbstractButton *m_pendingBox = nullptr;
    QLabel *m_pendingIcon = nullptr;
    QLabel *m_pendingText = nullptr;
    QLabel *m_pendingNext = nullptr;
    QLabel *m_pendingChevron = nullptr;
    QWidget *m_statusBox = nullptr;
    QLabel *m_dot = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
    CustomButton *m_action = nullptr;
};
