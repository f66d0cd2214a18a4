#pragma once

#include <QObject>
#include <utility>

// Signal carrier for Notifier<T>: templates cannot hold Q_OBJECT.
class NotifierBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void notifyListeners() { emit changed(); }

signals:
    void changed();
};

// Holds a value and tells listeners when it is replaced or when asked to.
template<typename T>
class Notifier : public NotifierBase
{
public:
    explicit Notifier(T initial = T{}, QObject *parent = nullptr)
        : NotifierBase(parent), m_value(std::move(initial)) {}

    const T &value() const { return m_value; }
    // In-place access for changes that must not notify (sign-out empties lists this way).
    T &mutableValue() { return m_value; }

    void setValue(T value)
    {
        m_value = std::move(value);
        notifyListeners();
    }

private:
    T m_value;
};
