#pragma once

#include "models/catalog/store_coupon.h"
#include "store_list_section.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QSet>
#include <memory>

class CatalogController;
class CouponRow;

// "Cupons": the store's discount codes as the controller last loaded them, rebuilt when it
// changes. It does not load them itself: the page does when the section is first selected.
class CouponsSection : public StoreListSection
{
    Q_OBJECT
public:
    explicit CouponsSection(QWidget *parent = nullptr);

    QList<CouponRow *> rows() const;
    // Opens the coupon dialog, empty or for `coupon`; true when it was saved.
    QCoro::Task<bool> openForm(std::optional<StoreCoupon> coupon = std::nullopt);
    // Removes at once: a coupon is easy to make again, and the list shows it is gone.
    QCoro::Task<bool> remove(StoreCoupon coupon);

private:
    void rebuild();

    std::shared_ptr<CatalogController> m_controller;
    // What is on screen, so a change elsewhere in the controller (a catalog load) leaves the rows,
    // and the keyboard on them, alone.
    bool m_shownLoading = false;
    bool m_built = false;
    QList<StoreCoupon> m_shown;
    QSet<qint64> m_removing;
};
