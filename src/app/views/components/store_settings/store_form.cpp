/*
 * Builds the card for one section of the store settings and runs its save. The constructor picks
 * the section widget, and from then on the form works through the shared StoreFormSection calls,
 * stepping down to IdentitySection only for the link and the pictures. The button and Enter both
 * lead to submit(), which validates, asks about a changed link, collects the payload and awaits
 * the save callback. m_saving covers both waits, so a second submit returns false at once. A
 * failed check ends in focusFirstError(), which names the field beside the button.
 */
#include "store_form.h"

#include "core/run_detached.h"
#include "delivery_section.h"
#include "delivery_status_banner.h"
#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_styles.h"
#include "identity_section.h"
#include "location_section.h"
#include "notice_section.h"
#include "payment_section.h"
#include "pickup_section.h"
#include "store_picture_picker.h"
#include "store_section_info.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/form_field.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLayout>
#include <QScrollArea>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

// m_searchToken is made in the initializer list because the location section takes it in the
// switch below. The record is only read to fill the widgets; the form itself holds no copy of it.
StoreForm::StoreForm(const StoreSettings &settings, SecaoDaLoja section, NavigateFn navigate, SaveFn save,
                     AddressPicker::Lookups lookups, QWidget *parent)
    : QWidget(parent), m_kind(section), m_save(std::move(save)), m_searchToken(AddressPicker::newSearchToken())
{
    setObjectName(QStringLiteral("storeForm"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    if (section == SecaoDaLoja::entrega) {
        m_banner = new DeliveryStatusBanner(settings, this);
        column->addWidget(m_banner);
    }

    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("storeFormCard"));
    card->setStyleSheet(QStringLiteral("QFrame#storeFormCard { background: %1; border: 1px solid %2; border-radius: 16px; }")
                            .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    auto *inside = new QVBoxLayout(card);
    inside->setContentsMargins(24, 20, 24, 24);
    inside->setSpacing(18);
    m_title = new QLabel(StoreSectionInfo::of(section).label, card);
    m_title->setObjectName(QStringLiteral("storeFormTitle"));
    m_title->setWordWrap(true);
    AppStyles::header().applyTo(m_title);
    inside->addWidget(m_title);

    switch (section) {
    case SecaoDaLoja::identidade: m_section = new IdentitySection(settings, card); break;
    case SecaoDaLoja::local: m_section = new LocationSection(settings, m_searchToken, std::move(lookups), card); break;
    case SecaoDaLoja::entrega: m_section = new DeliverySection(settings, navigate, card); break;
    case SecaoDaLoja::retirada: m_section = new PickupSection(settings, navigate, card); break;
    case SecaoDaLoja::pagamento: m_section = new PaymentSection(settings, card); break;
    case SecaoDaLoja::aviso: m_section = new NoticeSection(settings, card); break;
    // Coupons and schedules are lists with their own dialogs, never a store form; the notice
    // only stands in so a form always has a section.
    case SecaoDaLoja::cupons:
    case SecaoDaLoja::agendas: m_section = new NoticeSection(settings, card); break;
    }
    inside->addWidget(m_section);
    column->addWidget(card);

    // The button sits at the bottom of a long card: a stopped save says why right beside it, as
    // well as under the field it scrolls to.
    auto *saveRow = new QHBoxLayout();
    saveRow->setSpacing(16);
    m_blockedNote = new QLabel(this);
    m_blockedNote->setObjectName(QStringLiteral("saveBlockedNote"));
    m_blockedNote->setWordWrap(true);
    m_blockedNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_blockedNote->setFont(AppStyles::font(13, QFont::Medium));
    m_blockedNote->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::danger())));
    m_blockedNote->setAccessibleName(QStringLiteral("Aviso do salvamento"));
    m_blockedNote->hide();
    saveRow->addWidget(m_blockedNote, 1);
    m_saveButton = new CustomButton(StoreSectionInfo::saveLabel(section), this);
    m_saveButton->setObjectName(QStringLiteral("saveStoreSection"));
    m_saveButton->setButtonHeight(48);
    m_saveButton->setOnPressed([this] { runDetached(submitDetached(), QStringLiteral("salvar loja")); });
    saveRow->addWidget(m_saveButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(saveRow);
}

QString StoreForm::slugChangeTitle() { return QStringLiteral("Trocar o endereço do cardápio"); }

QString StoreForm::slugChangeMessage(const QString &oldSlug, const QString &domain)
{
    return QStringLiteral("O link atual (https://") + oldSlug + QStringLiteral(".") + domain
           + QStringLiteral(") vai parar de funcionar. Quem já o salvou não vai mais encontrar seu cardápio, e será preciso "
                            "enviar o novo link.");
}

// False covers every way of not saving: a save already running, a failed check, a refused link
// change, a callback that answers false or throws a std::exception, or no callback at all.
QCoro::Task<bool> StoreForm::submit()
{
    if (m_saving)
        co_return false;
    // The form can be deleted while either co_await is suspended. After each one self is checked
    // before any member is touched; the locals stay valid because they live in the coroutine
    // frame.
    QPointer<StoreForm> self(this);
    if (!m_section->validate()) {
        focusFirstError();
        co_return false;
    }
    m_blockedNote->hide();
    if (auto *identity = sectionAs<IdentitySection>(); identity && identity->slugChanged()) {
        // Raised for the question too, so pressing Enter or the button again cannot open a second
        // dialog.
        m_saving = true;
        const std::optional<bool> confirmed = co_await AppDialogs::showConfirmDialog(
            this, QStringLiteral("Trocar mesmo assim"), slugChangeMessage(*identity->savedSlug(), identity->domain()),
            slugChangeTitle(), true);
        if (!self)
            co_return false;
        m_saving = false;
        // A dialog that gives no answer counts as a no.
        if (!confirmed.value_or(false))
            co_return false;
    }

    Json payload = m_section->payload();
    StoreFormPictures pictures;
    if (auto *identity = sectionAs<IdentitySection>()) {
        pictures.logo = identity->logoPicker()->picked();
        pictures.cover = identity->coverPicker()->picked();
    }
    // No co_await lies between the dialog's answer and this line, so no other submit can start
    // while the flag is down.
    m_saving = true;
    bool saved = false;
    bool failed = false;
    try {
        if (m_save)
            saved = co_await m_save(std::move(payload), std::move(pictures));
    } catch (const std::exception &) {
        // The save reports its own failures; what typed stays on screen for another try.
        failed = true;
    }
    // With the form gone the result is still reported from the locals; only the reset of m_saving
    // is skipped.
    if (!self)
        co_return saved && !failed;
    m_saving = false;
    co_return saved && !failed;
}

QCoro::Task<> StoreForm::submitDetached() { co_await submit(); }

// Meant to run right after a failed validate(), since it reads the errors that check left on the
// fields. Without a scroll area around the form it still shows the note and moves the focus.
void StoreForm::focusFirstError()
{
    QScrollArea *scroll = nullptr;
    for (QWidget *w = parentWidget(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea *>(w);
    // Laid out first, so a row added a moment ago has its place before the places are compared.
    if (QWidget *content = scroll ? scroll->widget() : nullptr; content && content->layout())
        content->layout()->activate();
    // The first on screen, top to bottom: rows added later were made after the fields below them.
    FormField *first = nullptr;
    QPoint firstAt;
    for (FormField *field : m_section->findChildren<FormField *>()) {
        if (!field->hasError() || !StoreFormSection::shownIn(field, m_section))
            continue;
        const QPoint at = field->mapTo(m_section, QPoint(0, 0));
        // Reading order, measured from the section's corner: a field at y 120 beats one at y 200,
        // and of two at y 120 the one with the smaller x wins.
        if (!first || at.y() < firstAt.y() || (at.y() == firstAt.y() && at.x() < firstAt.x())) {
            first = field;
            firstAt = at;
        }
    }
    // With no shown field in error there is nothing to name, so a note from an earlier attempt is
    // taken down.
    if (!first) {
        m_blockedNote->hide();
        return;
    }
    // The label "Chave Pix" with the error "Informe a chave Pix" reads "Chave Pix (Informe a chave
    // Pix)"; a field without a label shows the error alone.
    const QString label = first->accessibleLabel();
    m_blockedNote->setText(QStringLiteral("Não foi salvo. Corrija o campo destacado: ")
                           + (label.isEmpty() ? first->errorText() : label + QStringLiteral(" (") + first->errorText() + QStringLiteral(")"))
                           + QLatin1Char('.'));
    m_blockedNote->show();
    first->setFocus(Qt::OtherFocusReason);
    if (scroll)
        scroll->ensureWidgetVisible(first, 24, 48);
}

void StoreForm::keyPressEvent(QKeyEvent *event)
{
    // Enter saves the form from any of its one-line fields; the address search keeps Enter for
    // its own list, and a multi-line field for a new line.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *focus = QApplication::focusWidget();
        bool inPicker = false;
        // The focus may be on a child deep inside the picker, so its parents are walked up to the
        // form.
        for (QWidget *w = focus; w && w != this; w = w->parentWidget())
            inPicker = inPicker || qobject_cast<AddressPicker *>(w);
        // isAncestorOf() is false for the form itself, so Enter saves only with the focus on
        // something inside it.
        if (focus && isAncestorOf(focus) && !inPicker && !qobject_cast<QPlainTextEdit *>(focus)) {
            runDetached(submitDetached(), QStringLiteral("salvar loja"));
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}
