#pragma once

#include "models/ifood/ifood_cancel_reason.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class CustomButton;
class CustomSelect;
struct IfoodHandshakeDispute;

// "Selecione o motivo do cancelamento" over a list: iFood's reasons for an order, fetched when the
// list opens, or the codes a dispute accepts. "Continuar" waits for a choice.
class ReasonChoiceDialog : public QWidget
{
    Q_OBJECT
public:
    using ReasonsLoader = std::function<QCoro::Task<QList<IfoodCancelReason>>()>;
    static constexpr int kListHeight = 350;

    explicit ReasonChoiceDialog(QWidget *parent = nullptr);

    // iFood's reasons through `loader` (the caller's, so the view never calls a marketplace).
    static QCoro::Task<std::optional<IfoodCancelReason>> askIfoodReason(QWidget *context, ReasonsLoader loader);
    // A code of the reason table that the dispute accepts.
    static QCoro::Task<std::optional<QString>> askAcceptReason(QWidget *context, IfoodHandshakeDispute dispute);

    // Fixed choices: values and what each shows.
    void setChoices(const QList<QVariant> &values, std::function<QString(const QVariant &)> labelOf);
    // Choices fetched each time the list opens; a failed fetch leaves nothing to choose.
    void setLoader(ReasonsLoader loader);

    CustomSelect *select() const { return m_select; }
    CustomButton *continueButton() const { return m_continue; }
    bool isLoading() const { return m_loading; }
    // The reason behind the chosen code (loaded lists only).
    std::optional<IfoodCancelReason> chosenReason() const;

signals:
    void choicesLoaded(bool ok);

private:
    QCoro::Task<> load();
    void refreshContinue();

    CustomSelect *m_select = nullptr;
    CustomButton *m_continue = nullptr;
    ReasonsLoader m_loader;
    QList<IfoodCancelReason> m_reasons;
    bool m_loading = false;
};
