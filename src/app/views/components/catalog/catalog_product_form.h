#pragma once

#include "core/json_read.h"
#include "models/catalog/catalog_option_group.h"
#include "models/catalog/catalog_product.h"
#include "models/catalog/store_availability.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class AvailabilityPicker;
class CatalogGroupPickCard;
class CatalogPictureBlock;
class CatalogTagChip;
class CustomTextField;
class MoneyField;
class QBoxLayout;
class QPushButton;
class QScrollArea;
class SwitchControl;

// The product dialog ("Novo produto" / "Editar produto"): picture, name, description, prices and
// schedule on the left; how it shows on the storefront (serving, suggestion, tags, option groups)
// on the right, or below on a narrow window. It works on its own copy of everything: nothing
// reaches the product until "Salvar" answers true, and then the dialog closes.
class CatalogProductForm : public QWidget
{
    Q_OBJECT
public:
    // Answers whether the save worked; the dialog stays open with what was typed when it did not.
    using Save = std::function<QCoro::Task<bool>(Json payload, std::optional<QByteArray> imageBytes,
                                                 std::optional<QString> imageFilename)>;

    static constexpr int kTwoColumnsFrom = 860;

    CatalogProductForm(QList<StoreAvailability> schedules, QList<QPair<QString, QString>> tags, qint64 categoryId,
                       Save save, QList<CatalogOptionGroup> groups, std::optional<CatalogProduct> product = std::nullopt,
                       QWidget *parent = nullptr);

    // Opens the dialog; true when it closed after a successful save.
    static QCoro::Task<bool> show(QWidget *context, QList<StoreAvailability> schedules, QList<QPair<QString, QString>> tags,
                                  qint64 categoryId, Save save, QList<CatalogOptionGroup> groups,
                                  std::optional<CatalogProduct> product = std::nullopt);

    // The dialog's width for a window this wide, and the most its body shows before it scrolls.
    static int dialogWidthFor(int windowWidth);
    static int bodyHeightFor(int windowHeight);

    // Validates; the body to send when the form is right, keys in the order the backend expects.
    std::optional<Json> payload();
    // "Salvar": validate, hand the payload and the picked file to the save, close on success.
    QCoro::Task<bool> submit();

    void toggleGroup(qint64 id);
    void toggleTag(const QString &value);
    const QList<qint64> &selectedGroups() const { return m_selectedGroups; }
    const QStringList &selectedTags() const { return m_tags; }
    std::optional<qint64> availabilityId() const { return m_availabilityId; }
    bool twoColumns() const { return m_twoColumns; }

    CatalogPictureBlock *pictureBlock() const { return m_picture; }
    CustomTextField *nameField() const { return m_name; }
    CustomTextField *descriptionField() const { return m_description; }
    MoneyField *priceField() const { return m_price; }
    MoneyField *fullPriceField() const { return m_fullPrice; }
    CustomTextField *servingField() const { return m_serving; }
    SwitchControl *suggestedSwitch() const { return m_suggested; }
    AvailabilityPicker *availabilityPicker() const { return m_availability; }
    QList<CatalogTagChip *> tagChips() const { return m_tagChips; }
    QList<CatalogGroupPickCard *> groupCards() const { return m_groupCards; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QScrollArea *bodyScroll() const { return m_scroll; }

signals:
    // The save answered true: the dialog closes.
    void saved();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildProductColumn(const std::optional<CatalogProduct> &product);
    QWidget *buildStorefrontColumn(const std::optional<CatalogProduct> &product, const QList<QPair<QString, QString>> &tags,
                                   const QList<CatalogOptionGroup> &groups);
    void applyColumns(bool two);
    void refreshChecks();

    qint64 m_categoryId = 0;
    Save m_save;
    QList<StoreAvailability> m_schedules;
    QList<qint64> m_selectedGroups;
    QStringList m_tags;
    std::optional<qint64> m_availabilityId;
    bool m_twoColumns = false;
    bool m_saving = false;

    QScrollArea *m_scroll = nullptr;
    QBoxLayout *m_columns = nullptr;
    QWidget *m_productColumn = nullptr;
    QWidget *m_storefrontColumn = nullptr;
    CatalogPictureBlock *m_picture = nullptr;
    CustomTextField *m_name = nullptr;
    CustomTextField *m_description = nullptr;
    MoneyField *m_price = nullptr;
    MoneyField *m_fullPrice = nullptr;
    CustomTextField *m_serving = nullptr;
    SwitchControl *m_suggested = nullptr;
    AvailabilityPicker *m_availability = nullptr;
    QList<CatalogTagChip *> m_tagChips;
    QList<CatalogGroupPickCard *> m_groupCards;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
