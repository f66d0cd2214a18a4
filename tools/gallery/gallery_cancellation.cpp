/*
 * Opens the cancellation and dispute dialogs and the photo viewer over a plain page and brings
 * each into the state to be pictured. Every shot pairs ordersBehind with a callback that starts a
 * dialog coroutine on the root widget, lets events run, and in many cases then finds the dialog
 * with findChild to fill, submit or scroll it. The dialogs are left open, so their coroutines are
 * still waiting when the callback returns. The picture server and the controller are shared by the
 * shots and live until the process ends.
 */
#include "gallery_cancellation.h"

#include "controllers/cancellation_controller.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "dispute_preview.h"
#include "views/components/dialogs/dispute_alternative_dialog.h"
#include "views/components/dialogs/dispute_dialog.h"
#include "views/components/dialogs/fullscreen_gallery.h"
#include "views/components/dialogs/reason_choice_dialog.h"
#include "views/components/dialogs/reason_text_dialog.h"
#include "views/components/dialogs/storefront_cancel_dialog.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/money_field.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {
const QSize kCancelWindow(1280, 720);

// Turns a dialog task of any result type into a Task<> and drops the answer, since a gallery shot
// has no use for it. The task is taken by value, so the coroutine frame owns it for as long as the
// dialog stays open.
template<typename T>
QCoro::Task<> cancelShownOnly(QCoro::Task<T> dialog)
{
    co_await std::move(dialog);
}

// Starts the dialog without waiting for its answer, which would not come as nobody closes it. The
// short wait runs the event loop, so the dialog can be built and laid out before the caller looks
// it up with findChild.
template<typename T>
void showDialog(QCoro::Task<T> task)
{
    runDetached(cancelShownOnly(std::move(task)), QStringLiteral("galeria"));
    QTest::qWait(40);
}

// Makes a new label without a parent on each call, and the caller takes it over.
QWidget *ordersBehind()
{
    auto *label = new QLabel(QStringLiteral("Pedidos"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Started on first use and then kept for good, so the photo addresses stay reachable while dialogs
// are still loading them.
PreviewPictureServer &pictures()
{
    static auto *server = [] {
        auto *s = new PreviewPictureServer();
        s->start();
        return s;
    }();
    return *server;
}

// The dispute dialog gets a bare pointer to this object and runs in a detached coroutine, so the
// controller must outlive the function that opened the dialog. It is therefore created once and
// not deleted.
CancellationController &controller()
{
    static auto *c = new CancellationController();
    return *c;
}

QList<IfoodCancelReason> ifoodReasons()
{
    const QList<std::pair<const char *, const char *>> rows{
        {"501", "Problemas de sistema"}, {"502", "Pedido em duplicidade"}, {"503", "Item indisponível"},
        {"504", "Restaurante sem motoboy"}, {"505", "Cardápio desatualizado"}, {"506", "Pedido fora da área de entrega"}};
    QList<IfoodCancelReason> out;
    for (const auto &[code, text] : rows)
        out.append(IfoodCancelReason{QString::fromUtf8(code), QString::fromUtf8(text)});
    return out;
}

// Picks the first alternative of the given type out of a demo dispute that runs for 600000 ms, or
// ten minutes. The result is a copy, so it outlives the local dispute. An unknown type yields a
// default-constructed alternative, not an error.
IfoodDisputeAlternative alternativeOf(const QString &type)
{
    const auto d = DisputePreview::dispute(AppClock::now(), 600000, {});
    for (const IfoodDisputeAlternative &a : d.alternatives) {
        if (a.type == type)
            return a;
    }
    return {};
}

// With submit set, the dialog is sent right after the text is typed, which brings out the field
// error for a text such as "erro" or an empty one. Without it the dialog stays filled and unsent.
void reasonText(QWidget *root, ReasonTextDialog::Kind kind, const QString &typed, bool submit)
{
    showDialog(ReasonTextDialog::ask(root, kind));
    if (auto *dialog = root->findChild<ReasonTextDialog *>()) {
        dialog->field()->setText(typed);
        if (submit)
            dialog->submit();
    }
}

void ifoodReason(QWidget *root, bool chosen)
{
    // The loader is a coroutine without captures, so nothing it uses can go out of scope while the
    // dialog is still open.
    showDialog(ReasonChoiceDialog::askIfoodReason(root, []() -> QCoro::Task<QList<IfoodCancelReason>> { co_return ifoodReasons(); }));
    auto *dialog = root->findChild<ReasonChoiceDialog *>();
    if (!dialog)
        return;
    // The reasons arrive only once the list is opened. It is therefore opened, given time to load
    // and closed again before a row is selected, since an index set earlier would have no loaded
    // reason to point to.
    dialog->select()->comboBox()->showPopup(); // loads
    QTest::qWait(40);
    dialog->select()->comboBox()->hidePopup();
    if (chosen)
        dialog->select()->comboBox()->setCurrentIndex(2);
    else
        dialog->select()->validate();
}

// Opens the dispute dialog with three photos and the given time left in milliseconds. For example,
// 7 * 60000 + 35000 is 455000 ms, so the countdown starts from 7 min 35 s. The deadline is counted
// from the moment of the call, so the waits in here already use up a little of it.
void dispute(QWidget *root, qint64 expiresInMs)
{
    const QList<QUrl> photos{pictures().photo(0), pictures().photo(1), pictures().photo(2)};
    showDialog(DisputeDialog::open(root, DisputePreview::dispute(AppClock::now(), expiresInMs, photos),
                                   DisputePreview::order(), DisputePreview::ifoodConnection(), &controller()));
    QTest::qWait(300); // the thumbnails load
}
} // namespace

QList<Gallery::Shot> GalleryCancellation::shots()
{
    QList<Gallery::Shot> list;
    using Shot = Gallery::Shot;
    // A full reason, typed but not sent, so the dialog is pictured without an attempt to submit
    // it.
    list << Shot{QStringLiteral("cancel-reason-text"), kCancelWindow, ordersBehind, [](QWidget *root) {
                     reasonText(root, ReasonTextDialog::Kind::cancellation,
                                QStringLiteral("Cliente ligou pedindo para cancelar: endereço errado."), false);
                 }};
    list << Shot{QStringLiteral("cancel-reason-text-short"), kCancelWindow, ordersBehind, [](QWidget *root) {
                     reasonText(root, ReasonTextDialog::Kind::cancellation, QStringLiteral("erro"), true);
                 }};
    list << Shot{QStringLiteral("reject-reason-empty"), kCancelWindow, ordersBehind, [](QWidget *root) {
                     reasonText(root, ReasonTextDialog::Kind::rejection, QString(), true);
                 }};
    list << Shot{QStringLiteral("storefront-cancel"), kCancelWindow, ordersBehind, [](QWidget *root) {
                     showDialog(StorefrontCancelDialog::ask(root, QStringLiteral("1187")));
                     if (auto *dialog = root->findChild<StorefrontCancelDialog *>())
                         dialog->field()->setText(QStringLiteral("Acabou o pão de hambúrguer"));
                 }};
    // The same dialog with its field left untouched and nothing submitted.
    list << Shot{QStringLiteral("storefront-cancel-empty"), kCancelWindow, ordersBehind, [](QWidget *root) {
                     showDialog(StorefrontCancelDialog::ask(root, QStringLiteral("1187")));
                 }};
    list << Shot{QStringLiteral("ifood-reason-chosen"), kCancelWindow, ordersBehind, [](QWidget *root) { ifoodReason(root, true); }};
    list << Shot{QStringLiteral("ifood-reason-missing"), kCancelWindow, ordersBehind, [](QWidget *root) { ifoodReason(root, false); }};
    list << Shot{QStringLiteral("accept-reason"), kCancelWindow, ordersBehind, [](QWidget *root) {
                     showDialog(ReasonChoiceDialog::askAcceptReason(root, DisputePreview::dispute(AppClock::now(), 600000, {})));
                     if (auto *dialog = root->findChild<ReasonChoiceDialog *>())
                         dialog->select()->comboBox()->setCurrentIndex(1);
                 }};
    // Both selects get a row, so this is the completed form. The next shot submits the same dialog
    // with nothing chosen to bring out its errors.
    list << Shot{QStringLiteral("alternative-time"), kCancelWindow, ordersBehind, [](QWidget *root) {
                     showDialog(DisputeAlternativeDialog::ask(root, alternativeOf(QStringLiteral("ADDITIONAL_TIME"))));
                     if (auto *dialog = root->findChild<DisputeAlternativeDialog *>()) {
                         dialog->minutesSelect()->comboBox()->setCurrentIndex(1);
                         dialog->reasonSelect()->comboBox()->setCurrentIndex(0);
                     }
                 }};
    list << Shot{QStringLiteral("alternative-time-errors"), kCancelWindow, ordersBehind, [](QWidget *root) {
                     showDialog(DisputeAlternativeDialog::ask(root, alternativeOf(QStringLiteral("ADDITIONAL_TIME"))));
                     if (auto *dialog = root->findChild<DisputeAlternativeDialog *>())
                         dialog->submit();
                 }};
    // The amount is given in cents, so 1234 stands for 12.34. It is left unsent, while the next
    // shot enters 60.00 and submits it.
    list << Shot{QStringLiteral("alternative-refund"), kCancelWindow, ordersBehind, [](QWidget *root) {
                     showDialog(DisputeAlternativeDialog::ask(root, alternativeOf(QStringLiteral("REFUND"))));
                     if (auto *dialog = root->findChild<DisputeAlternativeDialog *>())
                         dialog->amountField()->setCents(1234);
                 }};
    list << Shot{QStringLiteral("alternative-refund-over"), kCancelWindow, ordersBehind, [](QWidget *root) {
                     showDialog(DisputeAlternativeDialog::ask(root, alternativeOf(QStringLiteral("REFUND"))));
                     if (auto *dialog = root->findChild<DisputeAlternativeDialog *>()) {
                         dialog->amountField()->setCents(6000);
                         dialog->submit();
                     }
                 }};
    list << Shot{QStringLiteral("dispute-running"), kCancelWindow, ordersBehind, [](QWidget *root) { dispute(root, 7 * 60000 + 35000); }};
    list << Shot{QStringLiteral("dispute-running-wide"), QSize(1600, 900), ordersBehind, [](QWidget *root) { dispute(root, 7 * 60000 + 35000); }};
    list << Shot{QStringLiteral("dispute-evidences"), kCancelWindow, ordersBehind, [](QWidget *root) {
                     dispute(root, 7 * 60000 + 35000);
                     // Scrolled to the photos, as the operator sees them after reading the items.
                     if (auto *body = root->findChild<QScrollArea *>(QStringLiteral("disputeBody")))
                         body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
                 }};
    // A small window together with a short time left: 95000 ms is 1 min 35 s.
    list << Shot{QStringLiteral("dispute-narrow"), QSize(820, 620), ordersBehind, [](QWidget *root) { dispute(root, 95000); }};
    list << Shot{QStringLiteral("dispute-expired"), kCancelWindow, ordersBehind, [](QWidget *root) { dispute(root, 3000); }};
    list << Shot{QStringLiteral("dispute-order-details"), kCancelWindow, ordersBehind, [](QWidget *root) {
                     dispute(root, 7 * 60000);
                     // The button is looked up by its object name, so renaming it in the dialog
                     // would leave this shot showing the plain dispute without any failure.
                     if (auto *button = root->findChild<QAbstractButton *>(QStringLiteral("disputeOrderDetails")))
                         button->click();
                 }};
    list << Shot{QStringLiteral("photo-viewer"), kCancelWindow, ordersBehind, [](QWidget *root) {
                     showDialog(FullscreenGallery::open(root, {pictures().photo(0), pictures().photo(1), pictures().photo(2)}, 1));
                     QTest::qWait(300);
                 }};
    list << Shot{QStringLiteral("photo-viewer-last"), QSize(900, 700), ordersBehind, [](QWidget *root) {
                     // Positions count from 0, so 2 is the last of the three photos. That place
                     // holds photo(3) instead of the photo(2) used in the shot before.
                     showDialog(FullscreenGallery::open(root, {pictures().photo(0), pictures().photo(1), pictures().photo(3)}, 2));
                     QTest::qWait(300);
                 }};
    return list;
}
