#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

class CustomTextField;

// The typed reason of a cancellation (Delivery Much and the relayed marketplaces), or of the
// refusal of a customer's request: five lines, at most 255 characters, at least 5.
class ReasonTextDialog : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { cancellation, rejection };
    static constexpr int kMaxLength = 255;
    static constexpr int kMinLength = 5;

    explicit ReasonTextDialog(Kind kind = Kind::cancellation, QWidget *parent = nullptr);

    // The text as typed, or none when the dialog was closed without one.
    static QCoro::Task<std::optional<QString>> ask(QWidget *context, Kind kind = Kind::cancellation);
    // none when the reason may be sent, else the message shown under the field.
    static std::optional<QString> check(const QString &text);

    CustomTextField *field() const { return m_field; }
    // "Continuar": closes with the text when it passes the check.
    bool submit();

private:
    CustomTextField *m_field = nullptr;
};
