#pragma once

#include <QString>
#include <exception>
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

// The network layer failed before any HTTP status arrived: refused, reset, DNS, time-out.
class TransportError : public std::exception
{
public:
    explicit TransportError(QString text) : text(std::move(text)), m_what(this->text.toStdString()) {}
    const char *what() const noexcept override { return m_what.c_str(); }
    QString text;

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

// The text a page shows for any error: a CustomException's message, or the error's own text.
QString errorText(const std::exception &error);
