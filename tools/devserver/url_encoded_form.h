#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A query string or an application/x-www-form-urlencoded body, read the way a standard server
// reads it: pairs split on "&" and the first "=", "+" turned into a space, then percent-decoding
// as UTF-8. The raw bytes are kept so a test can see exactly what the client sent.
class UrlEncodedForm
{
public:
    UrlEncodedForm() = default;
    static UrlEncodedForm parse(const QByteArray &raw);

    const QByteArray &raw() const { return m_raw; }
    const QList<QPair<QString, QString>> &items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }
    bool has(const QString &key) const;
    // The first value of `key`, empty when absent.
    QString value(const QString &key) const;
    QStringList values(const QString &key) const;
    // The raw text, as it came.
    QString toString() const { return QString::fromUtf8(m_raw); }

    static QString decode(QByteArray part);

private:
    QByteArray m_raw;
    QList<QPair<QString, QString>> m_items;
};
