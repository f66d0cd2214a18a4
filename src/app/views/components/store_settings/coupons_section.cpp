/*
 * Keeps the coupon list on screen in step with the shared CatalogController. Its `changed` signal
 * leads to rebuild(), which compares the controller's list with what was last drawn and makes new
 * rows when they differ. Presses on the rows and on the create button start openForm() or remove()
 * as detached coroutines, and those call the controller to save or delete.
 */
#include "coupons_section.h"

#include "controllers/catalog_controller.h"
#include "core/run_detached.h"
#include "coupon_form.h"
#include "coupon_row.h"
#include "views/components/inputs/custom_button.h"

#include <QPointer>

namespace {
// Compares field by field to decide whether the rows can stay. A new StoreCoupon field that a row
// shows has to be added here, or a change to it alone would leave the old row on screen.
bool sameCoupon(const StoreCoupon &a, const StoreCoupon &b)
{
    return a.id == b.id && a.code == b.code && a.type == b.type && a.valueCents == b.valueCents && a.percent == b.percent
           && a.maxDiscountCents == b.maxDiscountCents && a.minOrderCents == b.minOrderCents && a.startsAt == b.startsAt
           && a.endsAt == b.endsAt && a.maxUses == b.maxUses && a.oncePerCustomer == b.oncePerCustomer
           && a.firstOrderOnly == b.firstOrderOnly && a.active == b.active && a.uses == b.uses && a.report == b.report;
}

bool sameCoupons(const QList<StoreCoupon> &a, const QList<StoreCoupon> &b)
{
    // The sizes are compared first because this form of std::equal reads as many items from `b` as
    // `a` has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), &sameCoupon);
}

// The controller stays alive for as long as the save it runs.
QCoro::Task<bool> couponsSave(std::shared_ptr<CatalogController> controller, Json payload, std::optional<qint64> id)
{
    co_return co_await controller->doSaveCoupon(std::move(payload), id);
}

QCoro::Task<> couponsDetached(QCoro::Task<bool> task)
{
    co_await std::move(task);
}
} // namespace

CouponsSection::CouponsSection(QWidget *parent)
    : StoreListSection(QStringLiteral("Cupons"), QStringLiteral("Desconto que o cliente digita no cardápio, ao fechar o pedido."),
                       QStringLiteral("Novo cupom"), parent),
      m_controller(CatalogController::instance())
{
    setObjectName(QStringLiteral("couponsSection"));
    createButton()->setObjectName(QStringLiteral("newCoupon"));
    createButton()->setOnPressed([this] { runDetached(couponsDetached(openForm()), QStringLiteral("novo cupom")); });
    connect(m_controller.get(), &CatalogController::changed, this, &CouponsSection::rebuild);
    // The controller is shared and may already hold coupons, so the first draw does not wait for a
    // signal.
    rebuild();
}

QList<CouponRow *> CouponsSection::rows() const
{
    QList<CouponRow *> out;
    for (CouponRow *row : rowsBox()->findChildren<CouponRow *>(QString(), Qt::FindDirectChildrenOnly))
        if (!row->isHidden())
            out << row;
    return out;
}

void CouponsSection::rebuild()
{
    const QList<StoreCoupon> &coupons = m_controller->coupons();
    // While a reload runs, the last list stays on screen; "Carregando…" is for when there is none.
    const bool loading = m_controller->loadingCoupons() && coupons.isEmpty();
    // Without m_built the first call with no coupons and no load would equal the initial members
    // and return before "Nenhum cupom criado." was shown.
    if (m_built && loading == m_shownLoading && sameCoupons(coupons, m_shown))
        return;
    m_built = true;
    m_shownLoading = loading;
    m_shown = coupons;
    if (loading) {
        showState(QStringLiteral("Carregando…"));
        return;
    }
    if (coupons.isEmpty()) {
        showState(QStringLiteral("Nenhum cupom criado."));
        return;
    }
    QList<QWidget *> built;
    for (const StoreCoupon &coupon : coupons) {
        auto *row = new CouponRow(coupon);
        // A rebuild during a delete makes new rows, so the waiting state is taken again from
        // m_removing.
        row->setRemoving(coupon.id && m_removing.contains(*coupon.id));
        connect(row, &CouponRow::openRequested, this, [this](const StoreCoupon &c) {
            runDetached(couponsDetached(openForm(c)), QStringLiteral("editar cupom"));
        });
        connect(row, &CouponRow::removeRequested, this, [this](const StoreCoupon &c) {
            runDetached(couponsDetached(remove(c)), QStringLiteral("remover cupom"));
        });
        built << row;
    }
    setRows(built);
}

QCoro::Task<bool> CouponsSection::openForm(std::optional<StoreCoupon> coupon)
{
    auto controller = m_controller;
    // Captures the controller and not `this`, so the save does not depend on the section.
    CouponForm::SaveCallback save = [controller](Json payload, std::optional<qint64> id) {
        return couponsSave(controller, std::move(payload), id);
    };
    co_return co_await CouponForm::show(this, std::move(save), controller->couponTypes(), std::move(coupon));
}

QCoro::Task<bool> CouponsSection::remove(StoreCoupon coupon)
{
    // A coupon without an id has nothing to delete by, and a second request for an id still
    // waiting is refused.
    if (!coupon.id || m_removing.contains(*coupon.id))
        co_return false;
    QPointer<CouponsSection> self(this);
    auto controller = m_controller;
    // Copied now because the coupon is moved into the request below.
    const qint64 id = *coupon.id;
    // One press, one request: the button waits until the answer.
    m_removing.insert(id);
    for (CouponRow *row : rows())
        if (row->coupon().id == id)
            row->setRemoving(true);
    const bool removed = co_await controller->doDeleteCoupon(std::move(coupon));
    // The section may be destroyed during the wait; then the answer is returned without touching a
    // member.
    if (!self)
        co_return removed;
    m_removing.remove(id);
    // Asks for the rows again, since a rebuild may have replaced them during the wait. This runs
    // after a failure too, so the button comes back.
    for (CouponRow *row : rows())
        if (row->coupon().id == id)
            row->setRemoving(false);
    co_return removed;
}
