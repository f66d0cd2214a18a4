/*
 * Builds a single page with three countdown chips on cards and a row with one badge per connection
 * status. The page factory pins the application clock to a fixed moment and derives the chips'
 * times from it, and the shot's step releases the clock again. The factory therefore has to run
 * before the step, and the clock stays pinned between the two.
 */
#include "gallery_order_status.h"

#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "views/components/orders/preparation_countdown_chip.h"
#include "views/components/providers/provider_status_badge.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QLabel *orderStatusCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(AppStyles::font(13, QFont::DemiBold));
    return label;
}

// A card-sized frame, as the board will hold the chip.
QWidget *orderStatusChipCard(const QString &title, std::optional<QDateTime> prepareAt, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("galleryChipCard"));
    card->setFixedWidth(300);
    // The id selector keeps the border on the card alone; QLabel is a QFrame too, so a rule for
    // the class would also frame the caption.
    card->setStyleSheet(QStringLiteral("#galleryChipCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addWidget(orderStatusCaption(title, card));
    auto *chip = new PreparationCountdownChip(card);
    chip->setPrepareAt(prepareAt);
    layout->addWidget(chip, 0, Qt::AlignLeft);
    return card;
}

QWidget *orderStatusPage()
{
    // Fixed "now" so the picture does not change from one run to the next.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-10T15:00:00"), Qt::ISODate);
    // Pinned before the chips are made, so that the clock and the times passed to them share the
    // same "now".
    AppClock::pin(now);

    auto *page = new QWidget();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(16);

    layout->addWidget(orderStatusCaption(QStringLiteral("Preparo de pedidos agendados"), page));
    auto *chips = new QHBoxLayout();
    chips->setSpacing(16);
    // 3900 s is 65 minutes, or 1 h 5 min; 59 s stays just below a full minute; -5400 s lies 90
    // minutes in the past. The captions state these values, so change them together.
    chips->addWidget(orderStatusChipCard(QStringLiteral("#1042 - Daqui a 1h5min"), now.addSecs(3900), page));
    chips->addWidget(orderStatusChipCard(QStringLiteral("#1043 - Daqui a 59 s"), now.addSecs(59), page));
    chips->addWidget(orderStatusChipCard(QStringLiteral("#1044 - Atrasado 90 min"), now.addSecs(-5400), page));
    chips->addStretch();
    layout->addLayout(chips);

    layout->addSpacing(12);
    layout->addWidget(orderStatusCaption(QStringLiteral("Status das conexões"), page));
    auto *badges = new QHBoxLayout();
    badges->setSpacing(12);
    // Goes through values(), so a status added to the enum gets its badge here without an edit.
    for (const auto &status : ProviderStatusEnum::values())
        badges->addWidget(new ProviderStatusBadge(status, page));
    badges->addStretch();
    layout->addLayout(badges);
    layout->addStretch();
    return page;
}
} // namespace

QList<Gallery::Shot> GalleryOrderStatus::shots()
{
    return {Gallery::Shot{QStringLiteral("order-status-chips-badges"), QSize(1100, 360), [] { return orderStatusPage(); },
                          [](QWidget *) { AppClock::unpin(); }}};
}
