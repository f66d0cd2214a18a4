#pragma once

#include "models/catalog/store_coupon.h"
#include "store_form_dialog.h"

#include <QList>
#include <QPair>

class CustomSelect;
class CustomTextField;
class DatePickerField;
class LabeledField;
class MoneyField;
class QLabel;
class SwitchControl;

// The coupon dialog: code, kind of discount with the fields that kind needs, minimum order,
// validity, use limit and the three switches.
class CouponForm : public StoreFormDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 520;
    static constexpr int kMaxBodyHeight = 480;

    // `couponTypes`: value → label, in the backend's order. Without a coupon the form is empty.
    CouponForm(SaveCallback save, QList<QPair<QString, QString>> couponTypes,
               std::optional<StoreCoupon> coupon = std::nullopt, QWidget *parent = nullptr);

    // "Novo cupom" or "Editar cupom"; true when it was saved.
    static QCoro::Task<bool> show(QWidget *context, SaveCallback save, QList<QPair<QString, QString>> couponTypes,
                                  std::optional<StoreCoupon> coupon = std::nullopt);

    std::optional<Json> payload() override;

    QString type() const { return m_tipo; }
    void setType(const QString &type);

    // The checks of the fields that take a number.
    static std::optional<QString> percentCheck(const QString &text);
    static std::optional<QString> codeCheck(const QString &text);
    // What the code and number fields keep of a text typed or pasted into them.
    static QString codeTyped(const QString &text);
    static QString digitsTyped(const QString &text, int max);

    CustomTextField *codeField() const { return m_codigo; }
    CustomSelect *typeField() const { return m_typeSelect; }
    MoneyField *valueField() const { return m_value; }
    CustomTextField *percentField() const { return m_percentual; }
    MoneyField *maxDiscountField() const { return m_maxDiscount; }
    MoneyField *minOrderField() const { return m_minOrder; }
    DatePickerField *startField() const { return m_start; }
    DatePickerField *endField() const { return m_end; }
    CustomTextField *limitField() const { return m_limite; }
    SwitchControl *oncePerCustomerSwitch() const { return m_umPorCliente; }
    SwitchControl *firstOrderSwitch() const { return m_soPrimeira; }
    SwitchControl *activeSwitch() const { return m_ativo; }
    QLabel *usedNote() const { return m_used; }

private:
    void refreshType();

    QString m_tipo = QStringLiteral("fixed");
    CustomTextField *m_codigo = nullptr;
    CustomSelect *m_typeSelect = nullptr;
    LabeledField *m_valueRow = nullptr;
    QWidget *m_percentRow = nullptr;
    MoneyField *m_value = nullptr;
    CustomTextField *m_percentual = nullptr;
    MoneyField *m_maxDiscount = nullptr;
    MoneyField *m_minOrder = nullptr;
    DatePickerField *m_start = nullptr;
    DatePickerField *m_end = nullptr;
    CustomTextField *m_limite = nullptr;
    SwitchControl *m_umPorCliente = nullptr;
    SwitchControl *m_soPrimeira = nullptr;
    SwitchControl *m_ativo = nullptr;
    QLabel *m_used = nullptr;
};
