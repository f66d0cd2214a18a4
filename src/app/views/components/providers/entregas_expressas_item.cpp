/*
 * Builds a card that mirrors the express-delivery flag of the signed-in user's record. The
 * constructor lays out the logo button, status pill, caption and edit button, then subscribes to
 * changes of `currentUser()`. The record stays the single source of truth: `refresh()` copies its
 * flag into `m_active` and the pill, and `edit()` runs that same refresh once the token dialog is
 * over. The pill's class is local to the code below, so the card holds it as a plain QWidget and
 * casts it back where its text or state is needed.
 */
#include "entregas_expressas_item.h"

#include "config_entregas_expressas_dialog.h"
#include "core/build_settings.h"
#include "core/run_detached.h"
#include "helpers/abrir_url.h"
#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "provider_status_badge.h"
#include "repositories/global_state.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kExpressLogoHeight = 32;
const QString kExpressLogo = QStringLiteral(":/assets/images/icons/entregas_expressas.png");

// "Ativa" or "Inativa" on the status colour at 12 %, the way connection badges look.
class ExpressStatusPill : public QWidget
{
public:
    explicit ExpressStatusPill(QWidget *parent) : QWidget(parent)
    {
        // The fixed size policy makes `sizeHint()` the pill's exact size, so the layout neither
        // stretches nor squeezes it.
        setObjectName(QStringLiteral("entregasExpressasStatus"));
        AppAccessibility::setRole(this, QAccessible::StaticText);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    void setActive(bool active)
    {
        m_active = active;
        setAccessibleName(text());
        // The two labels differ in width, so the layout has to ask for the size hint again;
        // `update()` alone would repaint inside the old rectangle.
        updateGeometry();
        update();
    }
    QString text() const { return m_active ? QStringLiteral("Ativa") : QStringLiteral("Inativa"); }
    QColor color() const
    {
        // The theme is read on each call, so a repaint after a theme switch picks the matching
        // shade without any stored colour.
        if (m_active)
            return AppColors::isDark() ? QColor(0x4A, 0xDE, 0x80) : QColor(0x1B, 0x87, 0x3F);
        return AppColors::isDark() ? QColor(0x9A, 0x98, 0x99) : QColor(0x6B, 0x68, 0x69);
    }
    // Measures with the same font and text that `paintEvent()` draws with; change one and the
    // other must follow, or the label no longer fits its pill.
    QSize sizeHint() const override { return ProviderStatusBadge::pillSize(pillFont(), text(), this); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        ProviderStatusBadge::paintPill(p, rect(), color(), pillFont(), text());
    }

private:
    // Attributes the 12-point style leaves unset are filled in from the widget's own font.
    QFont pillFont() const { return AppStyles::font(12, QFont::DemiBold).resolve(font()); }
    bool m_active = false;
};
} // namespace

EntregasExpressasItem::EntregasExpressasItem(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("entregasExpressasItem"));
    // The selector names the class, so the border and rounded corners stay on the card and are not
    // inherited by the frames and labels inside it.
    setStyleSheet(QStringLiteral("EntregasExpressasItem { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *top = new QHBoxLayout();
    top->setSpacing(8);
    m_logo = new QToolButton(this);
    m_logo->setObjectName(QStringLiteral("entregasExpressasLogo"));
    const QPixmap logo(kExpressLogo);
    m_logo->setIcon(QIcon(logo));
    // The width bound of 10000 is only there to leave the height as the limit: a 400x100 image
    // becomes 128x32. If the image fails to load, the button still keeps a 128x32 area to click.
    const QSize logoSize = logo.isNull() ? QSize(kExpressLogoHeight * 4, kExpressLogoHeight)
                                         : logo.size().scaled(QSize(10000, kExpressLogoHeight), Qt::KeepAspectRatio);
    m_logo->setIconSize(logoSize);
    m_logo->setAutoRaise(true);
    m_logo->setCursor(Qt::PointingHandCursor);
    m_logo->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    m_logo->setToolTip(QStringLiteral("Abrir o site do Entregas Expressas"));
    m_logo->setAccessibleName(QStringLiteral("Abrir o site do Entregas Expressas"));
    connect(m_logo, &QToolButton::clicked, this, [] {
        iniciarAbrirUrl(QUrl(BuildSettings::entregasSiteUrl()));
    });
    top->addWidget(m_logo, 0, Qt::AlignLeft | Qt::AlignVCenter);
    top->addStretch(1);
    auto *pill = new ExpressStatusPill(this);
    m_pill = pill;
    top->addWidget(pill, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(top);

    auto *caption = new QLabel(QStringLiteral("Acompanhe e gerencie entregas em tempo real"), this);
    caption->setObjectName(QStringLiteral("entregasExpressasCaption"));
    caption->setWordWrap(true);
    AppStyles::caption().withColor(AppColors::textMuted()).applyTo(caption);
    column->addWidget(caption);
    // Takes up spare height, so the divider and the button stay at the bottom when the card is
    // taller than its content.
    column->addStretch(1);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppColors::css(AppColors::border())));
    column->addWidget(divider);

    m_edit = new QPushButton(QStringLiteral("Editar"), this);
    m_edit->setObjectName(QStringLiteral("entregasExpressasEdit"));
    m_edit->setProperty("variant", QStringLiteral("outlined"));
    m_edit->setCursor(Qt::PointingHandCursor);
    m_edit->setAccessibleName(QStringLiteral("Editar Entregas Expressas"));
    column->addWidget(m_edit);
    connect(m_edit, &QPushButton::clicked, this, [this] { runDetached(edit(), QStringLiteral("Entregas Expressas")); });

    // The record changes after a save, a heartbeat or a new sign-in: the card follows it.
    connect(&currentUser(), &NotifierBase::changed, this, &EntregasExpressasItem::refresh);
    // The connection above reports only later changes, so the first state is read here. It has to
    // come after `m_pill` is set, because `refresh()` uses it unchecked.
    refresh();
}

QString EntregasExpressasItem::statusText() const
{
    // The cast is valid because `m_pill` is only ever assigned an `ExpressStatusPill`, in the
    // constructor.
    return static_cast<ExpressStatusPill *>(m_pill)->text();
}

void EntregasExpressasItem::refresh()
{
    const auto &user = currentUser().value();
    // With nobody signed in the record is empty and the card shows "Inativa".
    m_active = user && user->entregasExpressasActive;
    static_cast<ExpressStatusPill *>(m_pill)->setActive(m_active);
}

QCoro::Task<> EntregasExpressasItem::edit()
{
    if (m_editing)
        co_return; // a second press while the dialog is open
    // The card can be destroyed while the dialog is open, and the coroutine would then resume with
    // a dangling `this`. The guarded pointer turns null in that case, so no member is touched
    // after the wait before it is checked.
    QPointer<EntregasExpressasItem> self(this);
    // Set before the wait, so that a second call made in the meantime sees it.
    m_editing = true;
    co_await ConfigEntregasExpressasDialog::open(this);
    if (!self)
        co_return;
    m_editing = false;
    // Runs whether or not a token was saved; the dialog's result is not needed, as the record
    // tells the state.
    refresh();
}
