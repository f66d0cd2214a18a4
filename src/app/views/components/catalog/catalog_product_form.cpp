/*
 * Builds the product dialog and turns its fields into the JSON handed to the save callback. The
 * constructor first copies the product's groups, tags and schedule into members, then builds the
 * two columns from them; clicks change those members and refreshChecks() mirrors them onto the
 * cards and chips. On save, submit() asks payload() to validate and build the body, adds the
 * picked file and awaits the callback. The columns sit in a scroll area that grows with its
 * content up to a limit set by show(), and resizeEvent() decides whether they stand side by side
 * or stacked.
 */
#include "catalog_product_form.h"

#include "availability_picker.h"
#include "catalog_flow_layout.h"
#include "catalog_form_rules.h"
#include "catalog_group_pick_card.h"
#include "catalog_picture_block.h"
#include "catalog_tag_chip.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_styles.h"
#include "helpers/app_toasts.h"
#include "helpers/input_digits.h"
#include "helpers/overlay_host.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/inputs/money_field.h"
#include "views/components/inputs/switch_control.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QValidator>

namespace {
// Shares of the width in the two-column layout; they act as stretch factors, so their ratio is
// what matters.
constexpr int kProductColumnParts = 58;
constexpr int kStorefrontColumnParts = 42;
constexpr int kProductDialogMargin = 16; // the dialog's own inner margin, each side

// People served: digits only, at most three of them.
class ProductServingMask : public QValidator
{
public:
    using QValidator::QValidator;
    // The text is rewritten in place and accepted, instead of refusing a keystroke. The cursor is
    // pulled back because the shortened text may end before it.
    State validate(QString &input, int &pos) const override
    {
        input = InputDigits::keep(input, 3);
        pos = std::min(pos, int(input.size()));
        return Acceptable;
    }
};

// The dialog's body: as tall as what it holds, up to a limit, then it scrolls; the buttons under
// it stay in view.
class ProductBodyScroll : public QScrollArea
{
public:
    explicit ProductBodyScroll(QWidget *parent) : QScrollArea(parent)
    {
        setObjectName(QStringLiteral("productFormBody"));
        // The body follows the viewport's width; with the horizontal bar off, its labels have to
        // wrap instead of scrolling sideways.
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Keeps the scroll area itself out of the Tab order, so the keyboard moves between the
        // fields.
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
    }
    // A fallback; show() replaces it with a height that suits the window.
    int limit = 560;
    QSize sizeHint() const override
    {
        QWidget *inner = widget();
        if (!inner)
            return QScrollArea::sizeHint();
        // The wrapped labels make the height depend on the width, so the current viewport width is
        // measured; the floor of 1 covers a viewport that has no width yet.
        const int w = std::max(1, viewport()->width());
        const int h = inner->hasHeightForWidth() ? inner->heightForWidth(w) : inner->sizeHint().height();
        // With a limit of 560, content of 430 asks for 432 and content of 700 asks for 560 and
        // scrolls.
        return {inner->sizeHint().width(), std::min(h + 2, limit)};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Content that grows (a field's message, the link field) asks the dialog to grow first.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        // The event goes on to the base class, which does its own work when the content's layout
        // or size changes.
        return QScrollArea::eventFilter(watched, event);
    }
};

// The dialog's own answer is read where it is awaited; a button press only starts the save.
QCoro::Task<> productIgnoreAnswer(QCoro::Task<bool> task)
{
    co_await std::move(task);
}

QLabel *productBlockTitle(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("productBlockTitle"));
    label->setFont(AppStyles::font(15, QFont::DemiBold));
    return label;
}

QLabel *productHelp(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setProperty("muted", true);
    label->setFont(AppStyles::font(12, QFont::Normal));
    return label;
}
} // namespace

CatalogProductForm::CatalogProductForm(QList<StoreAvailability> schedules, QList<QPair<QString, QString>> tags,
                                       qint64 categoryId, Save save, QList<CatalogOptionGroup> groups,
                                       std::optional<CatalogProduct> product, QWidget *parent)
    : QWidget(parent), m_categoryId(categoryId), m_save(std::move(save)), m_schedules(std::move(schedules))
{
    setObjectName(QStringLiteral("productForm"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // This must come before the columns are built: the picker takes m_availabilityId, and the
    // first refreshChecks() reads m_selectedGroups and m_tags.
    if (product) {
        // Repeated ids are dropped and the order is kept, because payload() sends the groups in
        // this order.
        for (const CatalogOptionGroup &g : product->optionGroups)
            if (g.id && !m_selectedGroups.contains(*g.id))
                m_selectedGroups << *g.id;
        // A tag of the product that is not among the offered ones gets no chip but stays in
        // m_tags, so a save sends it back unchanged.
        for (const QString &t : product->tags)
            if (!m_tags.contains(t))
                m_tags << t;
        // What the picker shows is what is saved: a schedule that is gone reads as none.
        m_availabilityId = AvailabilityPicker::existing(m_schedules, product->availabilityId);
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);

    auto *scroll = new ProductBodyScroll(this);
    m_scroll = scroll;
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("productFormColumns"));
    m_columns = new QBoxLayout(QBoxLayout::TopToBottom, body);
    m_columns->setContentsMargins(0, 0, 4, 0);
    m_columns->setSpacing(24);
    m_productColumn = buildProductColumn(product);
    m_storefrontColumn = buildStorefrontColumn(product, tags, groups);
    // applyColumns() sets the stretch by index, so the product column has to stay at 0 and the
    // storefront column at 1.
    m_columns->addWidget(m_productColumn, kProductColumnParts, Qt::AlignTop);
    m_columns->addWidget(m_storefrontColumn, kStorefrontColumnParts, Qt::AlignTop);
    scroll->setWidget(body);
    body->installEventFilter(scroll);
    outer->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    m_cancelButton = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancelButton->setObjectName(QStringLiteral("productCancel"));
    m_cancelButton->setProperty("variant", QStringLiteral("outlined"));
    m_cancelButton->setCursor(Qt::PointingHandCursor);
    m_saveButton = new QPushButton(QStringLiteral("Salvar"), this);
    m_saveButton->setObjectName(QStringLiteral("productSave"));
    m_saveButton->setCursor(Qt::PointingHandCursor);
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    outer->addLayout(buttons);

    connect(m_cancelButton, &QPushButton::clicked, this, [this] { AppDialogs::close(this, false); });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { runDetached(productIgnoreAnswer(submit()), QStringLiteral("salvar produto")); });
    // click() does nothing while the button is disabled, so submitting the name cannot start a
    // save on top of a running one.
    connect(m_name, &CustomTextField::submitted, m_saveButton, &QPushButton::click);
    // Starts stacked and clears the stretch given to addWidget() above; resizeEvent() switches to
    // two columns once the width allows it.
    applyColumns(false);
}

QWidget *CatalogProductForm::buildProductColumn(const std::optional<CatalogProduct> &product)
{
    // Made without a parent; adding it to m_columns, which is the body's layout, makes it a child
    // of the body.
    auto *column = new QWidget();
    column->setObjectName(QStringLiteral("productColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);

    m_picture = new CatalogPictureBlock(product ? product->imageUrl : std::nullopt, column);
    layout->addWidget(m_picture);

    m_name = new CustomTextField(QStringLiteral("Pizza portuguesa"), column);
    m_name->setObjectName(QStringLiteral("productName"));
    m_name->setValidator(&CatalogFormRules::requiredName);
    if (product)
        m_name->setText(product->name);
    layout->addWidget(new LabeledField(QStringLiteral("Nome"), m_name, {}, column));

    m_description = new CustomTextField(QStringLiteral("Presunto, ovo, cebola e ervilha"), column);
    m_description->setObjectName(QStringLiteral("productDescription"));
    m_description->setMaxLines(3);
    if (product)
        m_description->setText(product->description.value_or(QString()));
    layout->addWidget(new LabeledField(QStringLiteral("Descrição"), m_description, {}, column));

    auto *prices = new QHBoxLayout();
    prices->setSpacing(12);
    m_price = new MoneyField(column);
    m_price->setObjectName(QStringLiteral("productPrice"));
    // A price is needed to save, while the full price below may stay empty and is then sent as
    // null.
    m_price->setRequired(true);
    if (product)
        m_price->setCents(product->priceCents);
    prices->addWidget(new LabeledField(QStringLiteral("Preço"), m_price, {}, column), 1);
    m_fullPrice = new MoneyField(column);
    m_fullPrice->setObjectName(QStringLiteral("productFullPrice"));
    // Left empty when the product has no full price, so that opening and saving it does not turn
    // "none" into 0.
    if (product && product->originalPriceCents)
        m_fullPrice->setCents(*product->originalPriceCents);
    prices->addWidget(new LabeledField(QStringLiteral("Preço cheio"), m_fullPrice, QStringLiteral("Só quando houver promoção"), column), 1);
    layout->addLayout(prices);

    layout->addWidget(productBlockTitle(QStringLiteral("Quando aparece"), column));
    // The picker gets its own copy of the schedules, and an id already checked against them in the
    // constructor.
    m_availability = new AvailabilityPicker(m_schedules, m_availabilityId, QStringLiteral("este produto"), column);
    connect(m_availability, &AvailabilityPicker::changed, this, [this](std::optional<qint64> id) { m_availabilityId = id; });
    layout->addWidget(m_availability);
    return column;
}

QWidget *CatalogProductForm::buildStorefrontColumn(const std::optional<CatalogProduct> &product,
                                                   const QList<QPair<QString, QString>> &tags,
                                                   const QList<CatalogOptionGroup> &groups)
{
    auto *column = new QWidget();
    column->setObjectName(QStringLiteral("storefrontColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(productBlockTitle(QStringLiteral("Como aparece no cardápio"), column));

    m_serving = new CustomTextField(QStringLiteral("2"), column);
    m_serving->setObjectName(QStringLiteral("productServing"));
    m_serving->setKeyboard(CustomTextField::Keyboard::number);
    m_serving->addMask(new ProductServingMask());
    m_serving->setFixedWidth(96);
    // An unset number leaves the field empty, which payload() sends back as null.
    if (product && product->serving)
        m_serving->setText(QString::number(*product->serving));
    auto *serving = new LabeledField(QStringLiteral("Serve quantas pessoas"), m_serving,
                                     QStringLiteral("Deixe vazio se não fizer sentido para este item."), column);
    layout->addWidget(serving);

    m_suggested = new SwitchControl(QStringLiteral("Sugerir no carrinho"), column);
    m_suggested->setObjectName(QStringLiteral("productSuggested"));
    m_suggested->setChecked(product && product->suggested);
    layout->addWidget(m_suggested, 0, Qt::AlignLeft);
    auto *suggestedHelp = productHelp(QStringLiteral("Aparece para quem já escolheu algo — bebida e sobremesa são o que mais "
                                                     "vende aqui. O cardápio mostra duas por vez."),
                                      column);
    suggestedHelp->setObjectName(QStringLiteral("productSuggestedHelp"));
    layout->addWidget(suggestedHelp);

    // Without tags on offer the whole section is left out, its title and help included.
    if (!tags.isEmpty()) {
        auto *label = new QLabel(QStringLiteral("Selos"), column);
        label->setObjectName(QStringLiteral("productTagsLabel"));
        label->setFont(AppStyles::font(12, QFont::Medium));
        label->setProperty("muted", true);
        layout->addWidget(label);
        auto *chips = new QWidget(column);
        chips->setObjectName(QStringLiteral("productTags"));
        auto *flow = new CatalogFlowLayout(chips, 8);
        for (const QPair<QString, QString> &tag : tags) {
            // Copied so that the lambda below owns its text; the pair belongs to the caller's
            // list, which may be gone by the time of a click.
            const QString value = tag.first;
            auto *chip = new CatalogTagChip(value, tag.second, chips);
            flow->addWidget(chip);
            m_tagChips << chip;
            // Listens to clicked, not toggled: setChecked() does not emit clicked, so
            // refreshChecks() cannot call back into toggleTag().
            connect(chip, &QAbstractButton::clicked, this, [this, value] { toggleTag(value); });
        }
        layout->addWidget(chips);
        layout->addWidget(productHelp(QStringLiteral("Aparecem no cardápio, abaixo da descrição do produto."), column));
    }

    layout->addWidget(productBlockTitle(QStringLiteral("Complementos"), column));
    if (groups.isEmpty()) {
        auto *none = productHelp(QStringLiteral("Nenhum grupo de complementos cadastrado ainda. Crie um na aba Complementos "
                                                "para poder usá-lo aqui."),
                                 column);
        none->setObjectName(QStringLiteral("productNoGroups"));
        layout->addWidget(none);
    } else {
        for (const CatalogOptionGroup &group : groups) {
            // Products refer to groups by id, so a group without one could not be linked.
            if (!group.id)
                continue;
            auto *card = new CatalogGroupPickCard(group, column);
            const qint64 id = *group.id;
            connect(card, &QAbstractButton::clicked, this, [this, id] { toggleGroup(id); });
            layout->addWidget(card);
            m_groupCards << card;
        }
        layout->addWidget(productHelp(QStringLiteral("Os grupos são compartilhados entre produtos. Para mudar as opções, use "
                                                     "a aba Complementos."),
                                      column));
    }
    // Runs after every chip and card exists, to tick the ones the product already has.
    refreshChecks();
    return column;
}

// A window of 1280 gives 1184, cut to 980; 900 gives 804; 600 gives 504, raised to 560.
int CatalogProductForm::dialogWidthFor(int windowWidth) { return std::clamp(windowWidth - 96, 560, 980); }

// A window 800 high gives 560, 700 gives 460, and 400 gives 160, raised to 200. The 240 taken off
// is room for what surrounds the body.
int CatalogProductForm::bodyHeightFor(int windowHeight) { return std::clamp(windowHeight - 240, 200, 560); }

void CatalogProductForm::toggleGroup(qint64 id)
{
    // Unticking and ticking again puts the group last: the storefront shows them in this order.
    if (!m_selectedGroups.removeOne(id))
        m_selectedGroups << id;
    refreshChecks();
}

void CatalogProductForm::toggleTag(const QString &value)
{
    if (!m_tags.removeOne(value))
        m_tags << value;
    refreshChecks();
}

// The lists are the truth and the check marks follow. A checkable button flips itself on a click,
// and this puts it back in line with the list whatever it did.
void CatalogProductForm::refreshChecks()
{
    for (CatalogGroupPickCard *card : std::as_const(m_groupCards)) {
        // Only the signals are muted; setChecked() still repaints the card.
        const QSignalBlocker quiet(card);
        card->setChecked(m_selectedGroups.contains(card->groupId()));
    }
    for (CatalogTagChip *chip : std::as_const(m_tagChips)) {
        const QSignalBlocker quiet(chip);
        chip->setChecked(m_tags.contains(chip->value()));
    }
}

// Gives no value when a field fails its check, after moving the focus there. Otherwise the body
// names every field, using null for an optional one that is empty; the picture keys are the
// exception and appear only when they apply.
std::optional<Json> CatalogProductForm::payload()
{
    if (!FormField::validateAll(this)) {
        // The keyboard goes to the first field that needs a fix, scrolled into view.
        for (FormField *field : findChildren<FormField *>()) {
            // Hidden fields are passed over because they cannot take the focus, such as the link
            // field outside link mode.
            if (field->hasError() && field->isVisibleTo(this)) {
                m_scroll->ensureWidgetVisible(field);
                field->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
        return std::nullopt;
    }
    Json p = Json::object();
    p["category_id"] = m_categoryId;
    p["name"] = m_name->text().trimmed().toStdString();
    p["description"] = m_description->text().trimmed().toStdString();
    p["price_cents"] = m_price->cents();
    // Empty text must be told apart from a typed amount, so it becomes null instead of whatever
    // cents() gives for an empty field.
    p["original_price_cents"] = m_fullPrice->text().trimmed().isEmpty() ? Json() : Json(m_fullPrice->cents());
    Json groupIds = Json::array();
    for (qint64 id : std::as_const(m_selectedGroups))
        groupIds.push_back(id);
    p["option_group_ids"] = groupIds;
    Json tagValues = Json::array();
    // The tags go in the order they were ticked, after those the product already had.
    for (const QString &t : std::as_const(m_tags))
        tagValues.push_back(t.toStdString());
    p["tags"] = tagValues;
    // The mask leaves only digits in the field, so none here means that it is empty.
    const std::optional<qint64> serving = CatalogFormRules::serving(m_serving->text());
    p["serving"] = serving ? Json(*serving) : Json();
    p["suggested"] = m_suggested->isChecked();
    p["availability_id"] = m_availabilityId ? Json(*m_availabilityId) : Json();
    // A removal alone sends remove_image, a pasted address alone or with a removal sends
    // image_url, and with neither no picture key is sent. A picked file is not in the body:
    // submit() passes its bytes beside it.
    const QString link = m_picture->linkToSend();
    // A pasted address replaces the picture anyway; sent beside a removal, the backend would drop both.
    if (m_picture->removeFlag() && link.isEmpty())
        p["remove_image"] = true;
    if (!link.isEmpty())
        p["image_url"] = link.toStdString();
    return p;
}

QCoro::Task<bool> CatalogProductForm::submit()
{
    // Both the button and other callers can reach submit(), so the flag guards it as well as the
    // disabled button does.
    if (m_saving)
        co_return false;
    // Validation comes before m_saving is set, so a refused form can be corrected and saved again
    // at once.
    const std::optional<Json> body = payload();
    if (!body)
        co_return false;
    // Held in the coroutine frame, so the picture outlives the form if the dialog closes during
    // the save.
    std::optional<QByteArray> bytes;
    std::optional<QString> fileName;
    if (const std::optional<PickedPicture> &picked = m_picture->picked()) {
        bytes = picked->bytes;
        fileName = picked->fileName;
    }
    QPointer<CatalogProductForm> self(this);
    const Save save = m_save; // the dialog may close while the save runs
    m_saving = true;
    m_saveButton->setEnabled(false);
    bool ok = false;
    try {
        // An empty callback leaves ok false, so the dialog stays open as it does after a failed
        // save.
        if (save)
            ok = co_await save(*body, bytes, fileName);
    } catch (const std::exception &error) {
        AppToasts::showError(error);
    }
    // From here on members are used, so a destroyed form has to leave now; the result still
    // reaches the caller.
    if (!self)
        co_return ok;
    // Unlocked after a failure too, so that the user can try again with the same fields.
    m_saving = false;
    m_saveButton->setEnabled(true);
    if (ok) {
        // Emitted before the dialog is told to close, while the form is still there for its
        // listeners.
        emit saved();
        AppDialogs::close(this, true);
    }
    co_return ok;
}

void CatalogProductForm::applyColumns(bool two)
{
    m_twoColumns = two;
    m_columns->setDirection(two ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Stacked, the direction is vertical and the same factors would share out the height, so they
    // go back to 0 and each column takes the height it needs.
    m_columns->setStretch(0, two ? kProductColumnParts : 0);
    m_columns->setStretch(1, two ? kStorefrontColumnParts : 0);
    m_columns->setSpacing(two ? 28 : 24);
}

void CatalogProductForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The threshold is about the dialog's width, and the form is narrower by the margin on each
    // side: a form 900 wide counts as 932.
    const bool two = event->size().width() + 2 * kProductDialogMargin >= kTwoColumnsFrom;
    // The layout is rebuilt only when the threshold is crossed, not on every resize.
    if (two != m_twoColumns)
        applyColumns(two);
}

QCoro::Task<bool> CatalogProductForm::show(QWidget *context, QList<StoreAvailability> schedules,
                                           QList<QPair<QString, QString>> tags, qint64 categoryId, Save save,
                                           QList<CatalogOptionGroup> groups, std::optional<CatalogProduct> product)
{
    QWidget *root = OverlayHost::rootFor(context);
    // Without a root widget the assumed window gives the largest dialog: 980 wide with a body of
    // up to 560.
    const QSize window = root ? root->size() : QSize(1280, 800);
    // Noted before product is moved into the form, so the title does not rest on a moved-from
    // value.
    const bool editing = product.has_value();
    auto *form = new CatalogProductForm(std::move(schedules), std::move(tags), categoryId, std::move(save), std::move(groups),
                                        std::move(product));
    // The cast holds because the constructor stores a ProductBodyScroll in m_scroll; another type
    // there would break it. The limit is set before the dialog opens, since sizeHint() reads it
    // when the dialog is laid out.
    static_cast<ProductBodyScroll *>(form->m_scroll)->limit = bodyHeightFor(window.height());
    AlertDialogOptions options;
    options.maxWidth = dialogWidthFor(window.width());
    const QVariant closed = co_await AppDialogs::showAlertDialog(
        context, form, editing ? QStringLiteral("Editar produto") : QStringLiteral("Novo produto"), options);
    // Only a valid true counts as saved; an invalid value reads as false, like "Cancelar".
    co_return closed.isValid() && closed.toBool();
}
