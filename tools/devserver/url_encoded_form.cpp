/*
 * Turns raw form text into decoded pairs in arrival order, repeats included, which the lookups
 * then scan from the start.
 */
#include "url_encoded_form.h"

#include <QStringList>

QString UrlEncodedForm::decode(QByteArray part)
{
    // Must precede percent-decoding: "a%2Bb+c" gives "a+b c", while the other order would lose the
    // real plus.
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

UrlEncodedForm UrlEncodedForm::parse(const QByteArray &raw)
{
    UrlEncodedForm form;
    form.m_raw = raw;
    for (const QByteArray &pair : raw.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        // "flag" alone gets an empty value, so has finds it; "a=b=c" gives "a" and "b=c".
        if (equals < 0)
            form.m_items.append({decode(pair), QString()});
        else
            form.m_items.append({decode(pair.left(equals)), decode(pair.mid(equals + 1))});
    }
    return form;
}

bool UrlEncodedForm::has(const QString &key) const
{
    for (const auto &[k, v] : m_items) {
        if (k == key)
            return true;
    }
    return false;
}

QString UrlEncodedForm::value(const QString &key) const
{
    for (const auto &[k, v] : m_items) {
        if (k == key)
            return v;
    }
    return {};
}

QStringList UrlEncodedForm::values(const QString &key) const
{
    QStringList out;
    for (const auto &[k, v] : m_items) {
        if (k == key)
            out << v;
    }
    return out;
}
