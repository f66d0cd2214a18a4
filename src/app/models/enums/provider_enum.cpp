/*
 * Holds the identifier, display name and icon of each marketplace and looks one up by its
 * identifier. The storefront is a member like the others, but it is taken out of the list of
 * marketplaces a user can connect.
 */
#include "provider_enum.h"

#include <stdexcept>

QString ProviderEnum::name() const
{
    switch (m_value) {
    case ifood: return QStringLiteral("ifood");
    case aipede: return QStringLiteral("aipede");
    case deliverymuch: return QStringLiteral("deliverymuch");
    case anotaai: return QStringLiteral("anotaai");
    case uairango: return QStringLiteral("uairango");
    case maisdelivery: return QStringLiteral("maisdelivery");
    // The storefront's texts differ by use: "storefront" is the stored identifier, while label()
    // shows "Cardápio" and icon() takes the application logo.
    case storefront: return QStringLiteral("storefront");
    }
    return {};
}

QString ProviderEnum::label() const
{
    switch (m_value) {
    case ifood: return QStringLiteral("IFood");
    case aipede: return QStringLiteral("AiPede");
    case deliverymuch: return QStringLiteral("Delivery Much");
    case anotaai: return QStringLiteral("AnotaAI");
    case uairango: return QStringLiteral("UaiRango");
    case maisdelivery: return QStringLiteral("Mais Delivery");
    case storefront: return QStringLiteral("Cardápio");
    }
    return {};
}

QString ProviderEnum::icon() const
{
    switch (m_value) {
    case ifood: return QStringLiteral(":/assets/images/icons/ifood.png");
    case aipede: return QStringLiteral(":/assets/images/icons/aipede.png");
    case deliverymuch: return QStringLiteral(":/assets/images/icons/delivery-much.png");
    case anotaai: return QStringLiteral(":/assets/images/icons/anota-ai.png");
    case uairango: return QStringLiteral(":/assets/images/icons/uai-rango.png");
    case maisdelivery: return QStringLiteral(":/assets/images/icons/mais-delivery.png");
    case storefront: return QStringLiteral(":/assets/images/logo.png");
    }
    return {};
}

const QList<ProviderEnum> &ProviderEnum::values()
{
    static const QList<ProviderEnum> all{ifood, aipede, deliverymuch, anotaai, uairango, maisdelivery, storefront};
    return all;
}

// Matches the identifier exactly, so the label "IFood" throws while "ifood" is found.
// Event::fromJson catches this exception and turns it into a JsonParseError.
ProviderEnum ProviderEnum::fromName(const QString &name)
{
    for (const auto &p : values()) {
        if (p.name() == name)
            return p;
    }
    throw std::invalid_argument("marketplace desconhecido: " + name.toStdString());
}

QList<ProviderEnum> ProviderEnum::conectaveis()
{
    // Works on a copy: QList detaches on the first change, so the shared list behind values()
    // keeps its seven entries while the result has six, in the same order.
    QList<ProviderEnum> list = values();
    list.removeAll(ProviderEnum(storefront));
    return list;
}
