#pragma once

#include "models/catalog/store_settings.h"

#include <QWidget>

class QLabel;

// Above the delivery card: whether the storefront takes orders now, when it opens next, or that
// it has no hours and never opens.
class DeliveryStatusBanner : public QWidget
{
    Q_OBJECT
public:
    enum class Tone { open, closed, missing };

    explicit DeliveryStatusBanner(const StoreSettings &settings, QWidget *parent = nullptr);

    static QString textFor(const StoreSettings &settings);
    static Tone toneFor(const StoreSettings &settings);
    QString text() const;

private:
    QLabel *m_text = nullptr;
};
