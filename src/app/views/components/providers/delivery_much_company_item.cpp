/*
 * Shows one store as a card and sends its changes to the service. The switch leads to
 * changeStatus() and the button to saveTimes(); both go through dmSendChange(), which makes the
 * request and shows the notice. m_saving is shared by the two, so a card has at most one change
 * under way. m_company holds the last state known to be accepted: it is updated only after a
 * successful request, and the switch is set back from it. The logo loads separately and may arrive
 * after the card is gone.
 */
#include "delivery_much_company_item.h"

#include "core/log.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "helpers/app_toasts.h"
#include "helpers/network_image_cache.h"
#include "services/providers/provider_delivery_much_service.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/inputs/switch_control.h"
#include "views/components/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
constexpr int kStorePictureSize = 50;
const QString kStoreChanged = QStringLiteral("Loja alterada com sucesso!");
const QString kStoreChangeFailed = QStringLiteral("Falha ao tentar alterar a loja, tente novamente");

// Delivery Much sends the text "null" (or nothing) for a field it does not have.
bool dmHasText(const QString &text)
{
    // Only the exact lower-case text "null" is treated as missing, while blanks are trimmed first.
    return !text.trimmed().isEmpty() && text != QLatin1String("null");
}

// The store's logo, rounded: a grey square while it loads, the Delivery Much icon when the store
// has none or it fails.
class StorePicture : public QWidget
{
public:
    explicit StorePicture(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("storePicture"));
        setFixedSize(kStorePictureSize, kStorePictureSize);
        // A dynamic property that other code can look up on the widget without knowing this local
        // class.
        setProperty("skeletonBone", true);
        setState(State::mark);
    }
    void showMark() { setState(State::mark); }
    void showLoading() { setState(State::loading); }
    void showImage(const QImage &image)
    {
        // A null image falls back to the icon, so the caller can pass on a load result without
        // testing it.
        if (image.isNull())
            return showMark();
        m_image = image;
        setState(State::image);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 10, 10);
        p.setClipPath(clip);
        if (m_state == State::loading) {
            p.fillRect(rect(), AppColors::surfaceVariant());
            return;
        }
        // The icon is looked up only when there is no store image to draw. If it cannot be read
        // either, nothing is painted.
        const QImage shown = m_state == State::image ? m_image : QImage(ProviderEnum(ProviderEnum::deliverymuch).icon());
        if (shown.isNull())
            return;
        // Cover the square, cropping what falls outside.
        const QSizeF scaled = QSizeF(shown.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        // A 200x100 logo scales to 100x50, so the target starts at x = -25 and 25 px are cut off
        // on each side.
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height());
        p.drawImage(target, shown);
    }

private:
    enum class State { loading, image, mark };
    void setState(State state)
    {
        m_state = state;
        // What a test (or a screen reader's description) can read of the picture.
        setProperty("pictureState", state == State::mark ? "mark" : state == State::image ? "image" : "loading");
        update();
    }
    State m_state = State::mark;
    QImage m_image;
};

// The picture is held by a QPointer because its card can be destroyed while the image is
// downloading; the result is then dropped.
QCoro::Task<> loadStorePicture(QPointer<StorePicture> picture, QUrl url)
{
    const qreal ratio = picture ? picture->devicePixelRatioF() : 2.0;
    // Asks for at least twice the shown size: a ratio of 1.0 or 1.5 gives a 100x100 box, and 3.0
    // gives 150x150.
    const QSize box(qRound(kStorePictureSize * std::max<qreal>(ratio, 2.0)), qRound(kStorePictureSize * std::max<qreal>(ratio, 2.0)));
    const QImage image = co_await NetworkImageCache::shared().load(url, box);
    if (picture)
        picture->showImage(image);
}

// The mask lets through digits only, but also an empty text, so that the field can be cleared
// while typing. Empty and zero are refused later, when saveTimes() calls validate().
CustomTextField *minutesField(QWidget *parent, const QString &name, int minutes)
{
    auto *field = new CustomTextField(QStringLiteral("Minutos"), parent);
    field->setObjectName(name);
    field->setKeyboard(CustomTextField::Keyboard::number);
    field->setMaxLength(4);
    field->addMask(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*"))));
    field->setText(QString::number(minutes));
    field->setValidator(&DeliveryMuchCompanyItem::validateMinutes);
    return field;
}

// One store change sent to Delivery Much (the switch when `online` is given, else the times); the
// notice tells how it went, the failure's detail only goes to the log.
QCoro::Task<bool> dmSendChange(Provider provider, QString id, std::optional<bool> online, int deliveryTime, int pickupTime)
{
    bool ok = false;
    try {
        ProviderDeliveryMuchService service;
        // When online has a value the two times are ignored; changeStatus() passes 0 for both.
        if (online)
            co_await service.changeCompanyStatus(provider, id, *online);
        else
            co_await service.changeCompanyTimes(provider, id, deliveryTime, pickupTime);
        // Reached only when the awaited call returned without throwing.
        ok = true;
    } catch (const std::exception &error) {
        qCWarning(lcApp).noquote() << "alterar a loja" << id << "falhou:" << error.what();
    }
    if (ok)
        AppToasts::success(kStoreChanged);
    else
        AppToasts::error(kStoreChangeFailed);
    co_return ok;
}

// Drops the bool of saveTimes(), which the button has no use for, and owns the task until it is
// done.
QCoro::Task<> dmSaved(QCoro::Task<bool> save)
{
    co_await std::move(save);
}

// A field's minutes, or the store's current value when the text does not read as a number.
int minutesOr(const CustomTextField *field, int current)
{
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok);
    // Text that is empty or too large for an int also fails to convert and gives the current
    // value.
    return ok ? value : current;
}
} // namespace

DeliveryMuchCompanyItem::DeliveryMuchCompanyItem(Provider provider, DeliveryMuchCompany company, bool placeholder,
                                                 QWidget *parent)
    : QFrame(parent), m_provider(std::move(provider)), m_company(std::move(company)), m_placeholder(placeholder)
{
    setObjectName(placeholder ? QStringLiteral("deliveryMuchCompanyPlaceholder") : QStringLiteral("deliveryMuchCompany"));
    // The type selector keeps the border and background on the card itself; without it the child
    // widgets would take them too.
    setStyleSheet(QStringLiteral("DeliveryMuchCompanyItem { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    setAccessibleName(m_company.name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto *picture = new StorePicture(this);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    // A placeholder never starts a download.
    if (!placeholder && dmHasText(m_company.image)) {
        // Must come before the load starts: if the image were delivered at once, a later
        // showLoading() would hide it again.
        picture->showLoading();
        runDetached(loadStorePicture(picture, QUrl(m_company.image)), QStringLiteral("logo da loja"));
    }

    auto *name = new QLabel(m_company.name, this);
    name->setObjectName(QStringLiteral("companyName"));
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The name's natural width is ignored, so a long name wraps instead of widening its column.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    AppStyles::subtitle().applyTo(name);
    // Limits the name to three lines, with the full text in the tooltip. A line spacing of 20
    // gives 62 px. Measured after the style is applied, since the font decides the line height.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 3 + 2);
    name->setToolTip(m_company.name);
    column->addWidget(name);

    if (dmHasText(m_company.cnpj)) {
        auto *cnpj = new QLabel(m_company.cnpj, this);
        cnpj->setObjectName(QStringLiteral("companyCnpj"));
        cnpj->setAlignment(Qt::AlignHCenter);
        AppStyles::caption().withColor(AppColors::textMuted()).applyTo(cnpj);
        column->addWidget(cnpj);
    }

    auto *switchRow = new QHBoxLayout();
    switchRow->setAlignment(Qt::AlignHCenter);
    m_switch = new SwitchControl(QStringLiteral("Aberto"), this);
    m_switch->setObjectName(QStringLiteral("companyOnline"));
    m_switch->setChecked(m_company.isOnline);
    m_switch->setAccessibleName(QStringLiteral("Aberto"));
    // Shares the row with the switch; setSaving() shows one or the other.
    m_switchSpinner = new Spinner(22, this);
    m_switchSpinner->setObjectName(QStringLiteral("companyOnlineSpinner"));
    m_switchSpinner->hide();
    switchRow->addWidget(m_switch);
    switchRow->addWidget(m_switchSpinner);
    // The row keeps its height when the spinner stands in for the switch.
    auto *switchHolder = new QWidget(this);
    switchHolder->setObjectName(QStringLiteral("companyOnlineRow"));
    switchHolder->setLayout(switchRow);
    switchRow->setContentsMargins(0, 0, 0, 0);
    switchHolder->setFixedHeight(std::max(m_switch->sizeHint().height(), 28));
    column->addWidget(switchHolder);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppColors::css(AppColors::border())));
    column->addSpacing(4);
    column->addWidget(divider);
    column->addSpacing(4);

    m_delivery = minutesField(this, QStringLiteral("companyDeliveryTime"), m_company.deliveryTime);
    column->addWidget(new LabeledField(QStringLiteral("Tempo de Entrega (minutos)"), m_delivery, {}, this));
    m_pickup = minutesField(this, QStringLiteral("companyPickupTime"), m_company.pickupTime);
    column->addWidget(new LabeledField(QStringLiteral("Tempo de Retirada (minutos)"), m_pickup, {}, this));

    m_save = new CustomButton(QStringLiteral("Salvar"), this);
    m_save->setObjectName(QStringLiteral("companySave"));
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_save->setAccessibleName(QStringLiteral("Salvar tempos de ") + m_company.name);
    column->addWidget(m_save);

    if (placeholder) {
        // The same shape as a store, but nothing in it answers.
        m_switch->setEnabled(false);
        m_delivery->setEnabled(false);
        m_pickup->setEnabled(false);
        setFocusPolicy(Qt::NoFocus);
        // Leaving here skips the two connections below, so neither the switch nor the button of a
        // placeholder starts a request.
        return;
    }
    // clicked comes from the user and not from setChecked(), so putting the switch back in
    // changeStatus() does not send another change. The argument is the state after the click.
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool online) {
        runDetached(changeStatus(online), QStringLiteral("abrir ou fechar loja"));
    });
    m_save->setOnPressed([this] { runDetached(dmSaved(saveTimes()), QStringLiteral("tempos da loja")); });
}

// "45" and " 45 " pass. An empty text, "0", "abc" and a number too large for an int all get the
// message.
std::optional<QString> DeliveryMuchCompanyItem::validateMinutes(const QString &text)
{
    bool ok = false;
    const int minutes = text.trimmed().toInt(&ok);
    if (!ok || minutes < 1)
        return QStringLiteral("Informe um tempo válido em minutos");
    return std::nullopt;
}

// Marks the whole card as busy whichever control started the change: the switch gives way to its
// spinner and the button shows one too. Each call with true must be followed by one with false, or
// the card refuses further changes.
void DeliveryMuchCompanyItem::setSaving(bool saving)
{
    m_saving = saving;
    m_switch->setVisible(!saving);
    m_switchSpinner->setVisible(saving);
    if (saving) {
        // A new spinner is made for each save, as the button's content is cleared when the save
        // ends.
        auto *spinner = new Spinner(22);
        spinner->setObjectName(QStringLiteral("companySaveSpinner"));
        spinner->setColor(Qt::white);
        m_save->setContent(spinner);
    } else {
        m_save->setContent(nullptr);
    }
    m_save->update();
}

QCoro::Task<> DeliveryMuchCompanyItem::changeStatus(bool online)
{
    if (m_placeholder)
        co_return;
    if (m_saving) {
        // One change at a time: the switch goes back to what the store is.
        const QSignalBlocker blocker(m_switch);
        m_switch->setChecked(m_company.isOnline);
        co_return;
    }
    // Copies and a guarded pointer, because the dialog can close while the request runs and
    // members must not be read afterwards.
    QPointer<DeliveryMuchCompanyItem> self(this);
    const Provider provider = m_provider;
    const QString id = m_company.uuid;
    setSaving(true);
    const bool ok = co_await dmSendChange(provider, id, online, 0, 0);
    if (!self)
        co_return;
    if (ok)
        m_company.isOnline = online;
    {
        const QSignalBlocker blocker(m_switch);
        // Covers both outcomes. If an open store is switched off and the request fails, isOnline
        // is still true and the switch returns to open.
        m_switch->setChecked(m_company.isOnline);
    }
    setSaving(false);
}

// Sends both times together, even if only one was edited. With 30 and 30 stored and 45 typed for
// delivery, it sends 45 and 30. On failure m_company keeps 30 and 30, and the typed text stays in
// the fields.
QCoro::Task<bool> DeliveryMuchCompanyItem::saveTimes()
{
    if (m_placeholder || m_saving)
        co_return false;
    // Both fields show their message at once, not one after the other.
    const bool deliveryOk = m_delivery->validate();
    const bool pickupOk = m_pickup->validate();
    if (!deliveryOk || !pickupOk)
        co_return false;
    QPointer<DeliveryMuchCompanyItem> self(this);
    const Provider provider = m_provider;
    const QString id = m_company.uuid;
    // Read before the wait, because the fields stay editable during the save. What is stored
    // afterwards is what was sent, not what the field says by then.
    const int deliveryTime = minutesOr(m_delivery, m_company.deliveryTime);
    const int pickupTime = minutesOr(m_pickup, m_company.pickupTime);
    setSaving(true);
    // An empty online selects the times request in dmSendChange().
    const bool ok = co_await dmSendChange(provider, id, std::nullopt, deliveryTime, pickupTime);
    if (!self)
        co_return ok;
    if (ok) {
        m_company.deliveryTime = deliveryTime;
        m_company.pickupTime = pickupTime;
    }
    setSaving(false);
    co_return ok;
}
