/*
 * Turns one coupon into a list row: code and discount on top, conditions below, then results with
 * a chip for the customers who came back. The static functions write the texts from the coupon
 * alone, and the constructor reads an empty text as the sign to leave that line out. The labels
 * are filled once, so a changed coupon needs a new row. Clicks and removals leave through signals
 * that carry the row's own copy of the coupon.
 */
#include "coupon_row.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString kCouponSeparator = QStringLiteral(" · ");

// One colour sets the whole chip: `ink` as it is for the text, and at 14% opacity for the
// background.
QLabel *couponRowChip(const QString &text, const QColor &ink, QWidget *parent)
{
    auto *chip = new QLabel(text, parent);
    chip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 9px; padding: 2px 8px; }")
                            .arg(AppColors::css(AppColors::withAlpha(ink, 0.14)), AppColors::css(ink)));
    chip->setFont(AppStyles::font(11, QFont::DemiBold));
    return chip;
}
} // namespace

CouponRow::CouponRow(const StoreCoupon &coupon, QWidget *parent)
    : StoreListRow(QStringLiteral("couponRow"), QStringLiteral("Cupom %1").arg(coupon.code), parent), m_coupon(coupon)
{
    QVBoxLayout *column = this->column();

    auto *top = new QHBoxLayout();
    top->setSpacing(10);
    m_code = new QLabel(coupon.code, this);
    m_code->setObjectName(QStringLiteral("couponRowCode"));
    m_code->setFont(AppStyles::font(15, QFont::Bold));
    m_code->setStyleSheet(QStringLiteral("color: %1;").arg(
        AppColors::css(coupon.active ? AppColors::input() : AppColors::textMuted())));
    m_code->setTextInteractionFlags(Qt::NoTextInteraction);
    top->addWidget(m_code);
    m_summary = new QLabel(coupon.resumo(), this);
    m_summary->setObjectName(QStringLiteral("couponRowSummary"));
    m_summary->setFont(AppStyles::font(14, QFont::DemiBold));
    m_summary->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::primary())));
    top->addWidget(m_summary);
    // For an active coupon m_off stays null, so a caller of offLabel() has to check it. The detail
    // and results labels follow the same rule when their text is empty.
    if (!coupon.active) {
        m_off = couponRowChip(QStringLiteral("desligado"), AppColors::textMuted(), this);
        m_off->setObjectName(QStringLiteral("couponRowOff"));
        top->addWidget(m_off);
    }
    top->addStretch(1);
    column->addLayout(top);

    const QString detail = detailText(coupon);
    if (!detail.isEmpty()) {
        m_detail = new QLabel(detail, this);
        m_detail->setObjectName(QStringLiteral("couponRowDetail"));
        m_detail->setWordWrap(true);
        AppStyles::caption().withColor(AppColors::textMuted()).applyTo(m_detail);
        column->addWidget(m_detail);
    }

    const QString results = resultsText(coupon);
    if (!results.isEmpty()) {
        auto *line = new QHBoxLayout();
        line->setSpacing(8);
        m_results = new QLabel(results, this);
        m_results->setObjectName(QStringLiteral("couponRowResults"));
        m_results->setWordWrap(true);
        AppStyles::caption().applyTo(m_results);
        line->addWidget(m_results, 1);
        const qint64 back = coupon.report.voltaram;
        m_returned = couponRowChip(returnedText(back), back >= 1 ? AppColors::success() : AppColors::textMuted(), this);
        m_returned->setObjectName(QStringLiteral("couponRowReturned"));
        // Exposes the same test that picks the colour: 0 gives a muted chip and false, 1 or more a
        // green one and true.
        m_returned->setProperty("positive", back >= 1);
        line->addWidget(m_returned, 0, Qt::AlignVCenter);
        column->addLayout(line);
    }

    // Both signals send m_coupon and not the constructor's argument, which is a reference that may
    // be gone by the time of the click.
    connect(this, &StoreListRow::activated, this, [this] { emit openRequested(m_coupon); });
    connect(this, &StoreListRow::removePressed, this, [this] { emit removeRequested(m_coupon); });

    setAccessibleName(coupon.code);
    // Repeats for screen readers what the labels show, in the same order and with the same
    // separator; the code is already the accessible name.
    QStringList said{coupon.resumo()};
    if (!coupon.active)
        said << QStringLiteral("desligado");
    if (!detail.isEmpty())
        said << detail;
    if (!results.isEmpty())
        said << results;
    setAccessibleDescription(said.join(kCouponSeparator));
}

QString CouponRow::detailText(const StoreCoupon &c)
{
    QStringList parts;
    // A missing minimum and a minimum of zero read the same: no condition is shown.
    if (c.minOrderCents && *c.minOrderCents > 0)
        parts << QStringLiteral("mín. ") + StoreCoupon::reais(*c.minOrderCents);
    if (c.firstOrderOnly)
        parts << QStringLiteral("1ª compra");
    if (c.oncePerCustomer)
        parts << QStringLiteral("1 por cliente");
    if (c.maxUses)
        parts << QStringLiteral("%1/%2 usos").arg(c.uses).arg(*c.maxUses);
    if (c.endsOn)
        parts << QStringLiteral("até ") + c.endsOn->toString(QStringLiteral("dd/MM"));
    return parts.join(kCouponSeparator);
}

QString CouponRow::resultsText(const StoreCoupon &c)
{
    const CouponReport &r = c.report;
    // The empty text also drops the returned chip, because the constructor builds both inside the
    // same test.
    if (r.usos < 1)
        return {};
    QStringList parts;
    parts << QStringLiteral("%1 %2").arg(r.usos).arg(r.usos == 1 ? QStringLiteral("uso") : QStringLiteral("usos"));
    parts << StoreCoupon::reais(r.descontoCents) + QStringLiteral(" em desconto");
    parts << StoreCoupon::reais(r.receitaCents) + QStringLiteral(" em vendas");
    if (r.novos > 0)
        parts << QStringLiteral("%1 %2").arg(r.novos).arg(r.novos == 1 ? QStringLiteral("cliente novo")
                                                                       : QStringLiteral("clientes novos"));
    return parts.join(kCouponSeparator);
}

QString CouponRow::returnedText(qint64 voltaram)
{
    // Zero takes the plural: "0 voltaram depois".
    return voltaram == 1 ? QStringLiteral("1 voltou depois") : QStringLiteral("%1 voltaram depois").arg(voltaram);
}
