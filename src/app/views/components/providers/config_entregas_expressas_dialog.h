#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

class CustomButton;
class CustomTextField;
class QLabel;
class QToolButton;

// The "Configurar Entregas Expressas" dialog: the store's access token for the courier service.
// A new token must pass "Testar" with the service before "Salvar" shows; an empty field saves at
// once and unlinks the service.
class ConfigEntregasExpressasDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxTokenLength = 255;

    explicit ConfigEntregasExpressasDialog(QWidget *parent = nullptr);

    // True when the token was saved (the dialog then closed).
    static QCoro::Task<bool> open(QWidget *context);

    // A non-empty token shorter than 5 characters, or one with blanks or control characters
    // inside, is refused.
    static std::optional<QString> validateToken(const QString &text);

    bool isValid() const { return m_valid; }
    bool isValidating() const { return m_validating; }
    bool isSaving() const { return m_saving; }
    // The token as it would be sent: the field's text without surrounding blanks.
    QString token() const;

    CustomTextField *tokenField() const { return m_field; }
    QLabel *validText() const { return m_validText; }
    CustomButton *testButton() const { return m_test; }
    CustomButton *saveButton() const { return m_save; }

    QCoro::Task<> test();
    QCoro::Task<bool> save();

private:
    void refresh();
    void refreshEye();

    CustomTextField *m_field = nullptr;
    QToolButton *m_eye = nullptr;
    QLabel *m_validText = nullptr;
    CustomButton *m_test = nullptr;
    CustomButton *m_save = nullptr;
    bool m_valid = false;
    bool m_validating = false;
    bool m_saving = false;
    bool m_hidden = true;
};
