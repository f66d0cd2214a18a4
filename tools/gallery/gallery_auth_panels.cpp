/*
 * Each shot here starts from a bare label and does its work afterwards: a sample connection is
 * turned into a panel, the panel opens in a dialog, and the shot may then type, press a button or
 * switch step. openAuth() has to come first, because the other helpers act on the panel it
 * returns. Shots that need the second iFood step shrink the global time scale while opening and
 * restore it straight after.
 */
#include "gallery_auth_panels.h"

#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_dialogs.h"
#include "models/provider.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/providers/auth/anota_ai_auth_panel.h"
#include "views/components/providers/auth/mais_delivery_auth_panel.h"
#include "views/components/providers/auth/provider_auth_panel.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
const QSize kAuthWindow(1280, 800);

QWidget *authPanelsBehind()
{
    auto *label = new QLabel(QStringLiteral("Conexões"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Finishes when the dialog closes, so callers detach it instead of awaiting it. It holds raw
// pointers across the wait, which means the root must stay alive while the dialog is open.
QCoro::Task<> authShownOnly(QWidget *root, ProviderAuthPanel *panel)
{
    AlertDialogOptions options;
    options.maxWidth = 640;
    const QString title = QStringLiteral("Autenticação");
    co_await AppDialogs::showAlertDialog(root, panel, title, options);
}

// The default empty object stands for a connection with nothing saved yet; passing authData shows
// a panel with earlier values filled in.
Provider connection(ProviderEnum marketplace, Json authData = Json::object())
{
    Provider p;
    p.id = 12;
    p.provider = marketplace;
    p.authData = std::move(authData);
    return p;
}

// The callback given to the panel does nothing, so finishing a panel stores no data here. The 40
// ms wait gets the dialog on screen, which press() relies on because it skips buttons that are not
// visible. The returned pointer is for use within the shot and must not be deleted.
ProviderAuthPanel *openAuth(QWidget *root, const Provider &provider)
{
    auto *panel = ProviderAuthPanel::authPanel(provider, [](const Json &) {});
    runDetached(authShownOnly(root, panel), QStringLiteral("galeria"));
    QTest::qWait(40);
    return panel;
}

// Finds the field by object name. An unknown name is ignored without an error, so a renamed field
// shows up as an empty box in the picture.
void typeInto(ProviderAuthPanel *panel, const char *field, const QString &text)
{
    if (auto *f = panel->findChild<CustomTextField *>(QLatin1String(field)))
        f->setText(text);
}

// Clicks the first button whose text matches exactly and that is visible, then stops, as the click
// may change the panel's buttons. The visibility test passes over a button with the same text in a
// hidden step.
void press(ProviderAuthPanel *panel, const QString &text)
{
    for (QAbstractButton *b : panel->findChildren<QAbstractButton *>()) {
        if (b->text() == text && b->isVisible()) {
            b->click();
            return;
        }
    }
}

// The code is repeated inside the url; change both together.
const Json kIfood = {{"code", "4821-7730"}, {"url", "https://portal.ifood.com.br/apps/code?c=4821-7730"}};

using After = std::function<void(QWidget *root)>;

Gallery::Shot authShot(const QString &name, After after)
{
    return Gallery::Shot{name, kAuthWindow, authPanelsBehind, std::move(after)};
}
} // namespace

QList<Gallery::Shot> GalleryAuthPanels::shots()
{
    QList<Gallery::Shot> list;
    // Opened at the normal time scale, so the picture, taken about half a second later, still
    // shows the first step.
    list << authShot(QStringLiteral("auth-ifood"), [](QWidget *root) { openAuth(root, connection(ProviderEnum::ifood, kIfood)); });
    list << authShot(QStringLiteral("auth-ifood-code"), [](QWidget *root) {
        // The second step comes 5 s after opening; the picture does not wait for it.
        const double scale = Timing::scale();
        // At this scale the 5 s become 0.5 ms, well within the 40 ms that openAuth() waits. The
        // old scale is saved and put back so that later timings and shots are unaffected.
        Timing::setScale(0.0001);
        ProviderAuthPanel *panel = openAuth(root, connection(ProviderEnum::ifood, kIfood));
        Timing::setScale(scale);
        typeInto(panel, "ifoodAuthorizationCode", QStringLiteral("KJHX-2231"));
    });
    list << authShot(QStringLiteral("auth-ifood-code-empty"), [](QWidget *root) {
        const double scale = Timing::scale();
        Timing::setScale(0.0001);
        ProviderAuthPanel *panel = openAuth(root, connection(ProviderEnum::ifood, kIfood));
        Timing::setScale(scale);
        // Pressed with nothing typed, to bring out the panel's response to a missing code.
        press(panel, QStringLiteral("Concluir"));
    });
    list << authShot(QStringLiteral("auth-aipede"), [](QWidget *root) { openAuth(root, connection(ProviderEnum::aipede)); });
    list << authShot(QStringLiteral("auth-aipede-short-key"), [](QWidget *root) {
        ProviderAuthPanel *panel = openAuth(root, connection(ProviderEnum::aipede));
        typeInto(panel, "aipedeKey", QStringLiteral("123456789"));
        press(panel, QStringLiteral("Concluir"));
    });
    list << authShot(QStringLiteral("auth-deliverymuch"), [](QWidget *root) { openAuth(root, connection(ProviderEnum::deliverymuch)); });
    list << authShot(QStringLiteral("auth-deliverymuch-locked-user"), [](QWidget *root) {
        // The inner braces around "c-1" make a one-element array, not a string.
        ProviderAuthPanel *panel =
            openAuth(root, connection(ProviderEnum::deliverymuch, {{"username", "pizzaria.centro"}, {"companies", {"c-1"}}}));
        typeInto(panel, "deliveryMuchPassword", QStringLiteral("segredo123"));
    });
    list << authShot(QStringLiteral("auth-anotaai"), [](QWidget *root) {
        openAuth(root, connection(ProviderEnum::anotaai, {{"merchant_id", "64f1c2a9b7e35d0012ab34cd"}, {"merchant_token", ""}}));
    });
    list << authShot(QStringLiteral("auth-anotaai-help"), [](QWidget *root) {
        ProviderAuthPanel *panel = openAuth(root, connection(ProviderEnum::anotaai));
        // The factory returns the base type, so the cast is needed to reach the help. Were it
        // another panel, the shot would show it without help.
        if (auto *anota = qobject_cast<AnotaAIAuthPanel *>(panel))
            anota->showHelp();
    });
    list << authShot(QStringLiteral("auth-uairango"), [](QWidget *root) {
        openAuth(root, connection(ProviderEnum::uairango, {{"token_estabelecimento", "ua1-88f0c2"}}));
    });
    list << authShot(QStringLiteral("auth-maisdelivery-partner"),
                     [](QWidget *root) { openAuth(root, connection(ProviderEnum::maisdelivery)); });
    list << authShot(QStringLiteral("auth-maisdelivery-restaurant"), [](QWidget *root) {
        ProviderAuthPanel *panel = openAuth(root, connection(ProviderEnum::maisdelivery, {{"id_restaurante", 8812}}));
        // Jumps directly to the second step without completing the first.
        if (auto *mais = qobject_cast<MaisDeliveryAuthPanel *>(panel))
            mais->setStep(MaisDeliveryAuthPanel::Step::restaurant);
    });
    // Written out in full because authShot() fixes the window size. At 560 px the window is
    // narrower than the dialog's maximum width of 640.
    list << Gallery::Shot{QStringLiteral("auth-ifood-narrow"), QSize(560, 760), authPanelsBehind, [](QWidget *root) {
                              const double scale = Timing::scale();
                              Timing::setScale(0.0001);
                              openAuth(root, connection(ProviderEnum::ifood, kIfood));
                              Timing::setScale(scale);
                          }};
    return list;
}
