#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

class CustomTextField;

// The storefront's confirmation before an order is cancelled, with an optional note the customer
// reads on the tracking page.
class StorefrontCancelDialog : public QWidget
{
    Q_OBJECT
public:
    struct Answer {
        bool confirmed = false;
        // Trimmed; none when the note was left blank.
        std::optional<QString> reason;
    };

    explicit StorefrontCancelDialog(QWidget *parent = nullptr);

    static QCoro::Task<Answer> ask(QWidget *context, QString displayId);
    static QString titleFor(const QString &displayId);

    CustomTextField *field() const { return m_field; }

private:
    CustomTextField *m_field = nullptr;
};
