#pragma once

#include "models/catalog/store_settings.h"

#include <QWidget>
#include <optional>

class QLabel;

// The line above the tabs that says what the storefront still lacks, with "Minha loja ›"; a click
// anywhere on it opens the store settings page.
class CatalogActivationNotice : public QWidget
{
    Q_OBJECT
public:
    explicit CatalogActivationNotice(QWidget *parent = nullptr);

    // Shows or hides itself for these settings and the user's access to the store settings page.
    void setSettings(const std::optional<StoreSettings> &settings, bool mayOpenStoreSettings);
    QString text() const;

    // The notice's sentence for a checklist that should show.
    static QString textFor(const Activation &activation);

signals:
    void openStoreSettings();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_text = nullptr;
};
