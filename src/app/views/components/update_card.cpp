/*
 * Paints a rounded card with a shadow and a logo, and helps pages place it. Pages add their
 * widgets to the layout that body returns, which sits below the logo; centred puts the card in the
 * middle of a page, and fitText gives a wrapped label its height at the full card width.
 */
#include "update_card.h"

#include "helpers/app_colors.h"
#include "helpers/app_radius.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

UpdateCard::UpdateCard(int maxWidth, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("updateCard"));
    setMaximumWidth(maxWidth);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(32);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, AppColors::isDark() ? 110 : 28));
    setGraphicsEffect(shadow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, 40, kPadding, 40);
    layout->setSpacing(0);
    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("updateLogo"));
    logo->setAccessibleName(QStringLiteral("Ridodor"));
    const QPixmap pixmap(AppColors::isDark() ? QStringLiteral(":/assets/images/logo-dark.png")
                                             : QStringLiteral(":/assets/images/logo.png"));
    logo->setPixmap(pixmap.scaled(72 * devicePixelRatioF(), 72 * devicePixelRatioF(), Qt::KeepAspectRatio,
                                  Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    layout->addSpacing(24);
    m_body = new QVBoxLayout();
    m_body->setSpacing(12);
    layout->addLayout(m_body);
}

void UpdateCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Moving each edge in by half a pixel centres the 1-pixel border on a row of pixels, so it is
    // sharp and not cut at the widget's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppRadius::lg, AppRadius::lg);
    p.fillPath(path, AppColors::surface());
    p.setPen(QPen(AppColors::border(), 1));
    p.drawPath(path);
}

QWidget *UpdateCard::centred(UpdateCard *card, QWidget *page)
{
    // A plain QWidget fills itself with the palette's Window colour just when this is on.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, AppColors::background());
    page->setPalette(palette);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(32, 32, 32, 32);
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignHCenter);
    outer->addStretch();
    // A fixed width lets the wrapped texts take their real height.
    card->setFixedWidth(qMin(card->maximumWidth(), kWidth));
    return page;
}

void UpdateCard::fitText(QLabel *label)
{
    // 560 less 48 on both sides leaves 464 for the text. An empty label gets a minimum of 0, so it
    // reserves no height.
    const int width = kWidth - 2 * kPadding;
    label->setMinimumHeight(label->text().isEmpty() ? 0 : label->heightForWidth(width));
}
