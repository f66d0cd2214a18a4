#pragma once

#include "models/enums/provider_enum.h"

#include <QPixmap>
#include <QSize>

// The marketplaces' marks as the board shows them: the project's own badge for each marketplace
// (its colour and name), and the product's logo for storefront orders.
class MarketplaceLogo
{
public:
    static constexpr QSize kCardSize{40, 24};

    // Resource path of the mark (an SVG; the product logo for the storefront).
    static QString path(ProviderEnum provider);
    // The mark fitted in `box` for the current theme, sharp on a 2x screen.
    static QPixmap pixmap(ProviderEnum provider, QSize box, qreal devicePixelRatio = 2.0);
};
