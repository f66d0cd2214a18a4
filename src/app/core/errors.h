#pragma once

#include <QString>
#include <cerrno>
#include <exception>
#include <stdexcept>
#include <string>

// The one error record that services throw and pages show.
class CustomException : public std::exception
{
public:
    CustomException(QString title, QString message)
        : title(std::move(title)), message(std::move(message)), m_what(toString().toStdString()) {}

    QString toString() const { return title + QStringLiteral(": ") + message; }
    const char *what() const noexcept override { return m_what.c_str(); }

    QString title;
    QString message;

private:
    std::string m_what;
};

inline const QString kDefaultErrorTitle = QStringLiteral("Ocorreu um erro ao processar sua solicitação");
inline const QString kDefaultErrorMessage = QStringLiteral(
    "Por favor, tente novamente ou entre em contato com o suporte se o problema persistir.");

// Empty or absent message gives the generic text.
CustomException defaultException(const QString &message = {});

// The link failed: refused, reset, DNS, time-out, or a body cut short. `text` is Qt's own
// (English) text for the log; `message` is what a person reads.
class TransportError : public std::exception
{
public:
    explicit TransportError(QString text, QString message = {})
        : text(std::move(text)), message(message.isEmpty() ? kTransportErrorMessage : std::move(message)),
          m_what(this->text.toStdString()) {}
    const char *what() const noexcept override { return m_what.c_str(); }
    QString text;
    QString message;

    static inline const QString kTransportErrorMessage =
        QStringLiteral("A conexão com o servidor foi interrompida. Tente novamente.");

private:
    std::string m_what;
};

// JSON that does not fit a record; names the key that failed.
class JsonParseError : public std::exception
{
public:
    JsonParseError(QString key, QString problem)
        : key(std::move(key)), problem(std::move(problem)),
          m_what(QStringLiteral("JSON inválido em \"%1\": %2").arg(this->key, this->problem).toStdString()) {}
    const char *what() const noexcept override { return m_what.c_str(); }
    QString key;
    QString problem;

private:
    std::string m_what;
};

// A failure on this computer (files, the keychain, a download that does not check out) whose
// `message` is already meant for people; `detail` (system or library text) only goes to the log.
class LocalError : public std::runtime_error
{
public:
    explicit LocalError(QString message, QString detail = {}, int systemError = 0)
        : std::runtime_error((detail.isEmpty() ? message : message + QStringLiteral(" (") + detail + QLatin1Char(')'))
                                 .toStdString()),
          message(std::move(message)), detail(std::move(detail)), systemError(systemError) {}
    QString message;
    QString detail;
    // The errno behind a file failure (ENOSPC, EROFS...), 0 when there was none.
    int systemError = 0;

    // A full disk or a used-up quota: freeing space is what helps.
    static bool isDiskFull(int systemError) { return systemError == ENOSPC || systemError == EDQUOT; }
};

// A method channel call that the other side does not handle.
class NotImplementedError : public std::exception
{
public:
    explicit NotImplementedError(QString method)
        : method(std::move(method)), m_what("not implemented: " + this->method.toStdString()) {}
    const char *what() const noexcept override { return m_what.c_str(); }
    QString method;

private:
    std::string m_what;
};

// The text a page shows for any error, always Portuguese: a CustomException's message, the
// people's text of our own error types, and a generic text for anything a library threw.

QString errorText(const std::exception &error);
