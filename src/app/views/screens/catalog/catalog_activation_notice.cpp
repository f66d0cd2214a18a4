/*
 * A clickable strip whose visibility and sentence both come from setSettings, which the owner
 * calls with the current store settings. It starts hidden and keeps no copy of the settings, just
 * the text in its label. A left click or an activating key ends in the openStoreSettings signal;
 * opening the page is left to whoever is connected.
 */
#include "catalog_activation_notice.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

CatalogActivationNotice::CatalogActivationNotice(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("activationNotice"));
    // A QWidget subclass does not paint a style sheet background without this attribute. The sheet
    // below selects by object name, so the border stays off the child labels.
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    const QColor tone = AppColors::warning();
    setStyleSheet(QStringLiteral("QWidget#activationNotice { background: %1; border: 1px solid %2; border-radius: 10px; }")
                      .arg(AppColors::css(AppColors::withAlpha(tone, 0.10)), AppColors::css(AppColors::withAlpha(tone, 0.35))));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 12, 10);
    row->setSpacing(10);
    auto *icon = new QLabel(this);
    icon->setPixmap(AppIcons::pixmap(AppIcons::alert, tone, 20, devicePixelRatioF()));
    row->addWidget(icon);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("activationText"));
    m_text->setWordWrap(true);
    AppStyles::itemLabel().applyTo(m_text);
    row->addWidget(m_text, 1);
    auto *link = new QLabel(QStringLiteral("Minha loja"), this);
    link->setObjectName(QStringLiteral("activationLink"));
    AppStyles::button().withColor(AppColors::primary()).applyTo(link);
    row->addWidget(link);
    auto *chevron = new QLabel(this);
    chevron->setPixmap(AppIcons::pixmap(AppIcons::chevronRight, AppColors::primary(), 18, devicePixelRatioF()));
    row->addWidget(chevron);
    hide();
}

QString CatalogActivationNotice::textFor(const Activation &activation)
{
    const QList<ActivationStep> pending = activation.pending();
    // This case comes before the counting: a store that is unpublished or cannot be published gets
    // the general sentence even with one item pending. Otherwise one item is named by its label,
    // and three give "Faltam 3 itens".
    if (!activation.published || !activation.canPublish)
        return QStringLiteral("Falta configurar a loja para o cardápio funcionar.");
    if (pending.size() == 1)
        return QStringLiteral("Falta 1 item para completar sua loja: ") + pending.first().label + QStringLiteral(".");
    return QStringLiteral("Faltam %1 itens para completar sua loja.").arg(pending.size());
}

void CatalogActivationNotice::setSettings(const std::optional<StoreSettings> &settings, bool mayOpenStoreSettings)
{
    // The order matters, as each test guards the access after it. When the result is false the
    // label keeps its last sentence, so text() does not tell whether the notice is visible.
    const bool show = settings && settings->activation && settings->activation->shouldShow() && mayOpenStoreSettings;
    if (show) {
        m_text->setText(textFor(*settings->activation));
        setAccessibleName(m_text->text() + QStringLiteral(" Minha loja"));
    }
    setVisible(show);
}

QString CatalogActivationNotice::text() const { return m_text->text(); }

void CatalogActivationNotice::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must land inside the strip, so dragging off before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit openStoreSettings();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CatalogActivationNotice::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit openStoreSettings();
        return;
    }
    QWidget::keyPressEvent(event);
}
