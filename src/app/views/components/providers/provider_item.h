#pragma once

#include "models/provider.h"

#include <QFrame>

class QLabel;

// One connection on the connections page: the marketplace's mark, its status, what that status
// means, and what can be done about it (connect, reconnect, disconnect, remove, see the stores).
class ProviderItem : public QFrame
{
    Q_OBJECT
public:
    // `placeholder`: drawn as a shimmering skeleton while the list loads; nothing can be used.
    explicit ProviderItem(Provider provider, bool placeholder = false, QWidget *parent = nullptr);

    const Provider &provider() const { return m_provider; }
    bool isPlaceholder() const { return m_placeholder; }
    QString descriptionText() const;

    // What the card tells for a status.
    static QString description(ProviderStatusEnum status);

signals:
    // "Conectar" or "Reconectar".
    void signInRequested(const Provider &provider);
    // "Desconectar" or the bin; the page asks first.
    void removeRequested(const Provider &provider);

private:
    Provider m_provider;
    bool m_placeholder = false;
    QLabel *m_description = nullptr;
};
