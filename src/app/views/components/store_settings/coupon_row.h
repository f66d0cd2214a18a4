#pragma once

#include "models/catalog/store_coupon.h"

#include "store_list_row.h"

class QLabel;

// One coupon in the list: code, discount in words, "desligado" when off, the conditions, and the
// results once it has been used. A click (or Enter) opens it; "Remover" removes it.
class CouponRow : public StoreListRow
{
    Q_OBJECT
public:
    explicit CouponRow(const StoreCoupon &coupon, QWidget *parent = nullptr);

    const StoreCoupon &coupon() const { return m_coupon; }

    // "mín. R$ 30,00 · 1ª compra · 1 por cliente · 3/100 usos · até 31/12"; empty when none applies.
    static QString detailText(const StoreCoupon &coupon);
    // "12 usos · R$ 48,00 em desconto · R$ 610,00 em vendas · 3 clientes novos"; empty before the
    // first use.
    static QString resultsText(const StoreCoupon &coupon);
    // "1 voltou depois" or "N voltaram depois".
    static QString returnedText(qint64 voltaram);

    QLabel *codeLabel() const { return m_code; }
    QLabel *summaryLabel() const { return m_summary; }
    QLabel *offLabel() const { return m_off; }
    QLabel *detailLabel() const { return m_detail; }
    QLabel *resultsLabel() const { return m_results; }
    QLabel *returnedBadge() const { return m_returned; }

signals:
    void openRequested(const StoreCoupon &coupon);
    void removeRequested(const StoreCoupon &coupon);

private:
    StoreCoupon m_coupon;
    QLabel *m_code = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_off = nullptr;
    QLabel *m_detail = nullptr;
    QLabel *m_results = nullptr;
    QLabel *m_returned = nullptr;
};
