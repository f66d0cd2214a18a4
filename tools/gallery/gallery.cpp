/*
 * Draws the program's pages, dialogs and notices with fixed sample data and saves them as PNG
 * files, in a light and a dark version. A table of shots pairs a file name and size with a
 * function that builds the page, an optional step run once it is on screen, or a function that
 * returns a finished image. The page builders put their data into global state such as printers()
 * and settings(), and it stays there after the shot, so a builder sets what its own page needs.
 * Rendering goes one shot at a time: theme, root window, page, extra step, a wait for animations,
 * the picture, then clean-up.
 */
#include "gallery.h"
#include "gallery_receipts.h"
#include "gallery_board.h"
#include "gallery_order_status.h"
#include "gallery_cancellation.h"
#include "gallery_express.h"
#include "gallery_board_controls.h"
#include "gallery_auth_panels.h"
#include "gallery_catalog.h"
#include "gallery_connections.h"
#include "gallery_catalog_inputs.h"
#include "gallery_reports.h"
#include "gallery_store_settings.h"
#include "gallery_store_coupons.h"
#include "gallery_catalog_editors.h"
#include "gallery_team.h"

#include "controllers/controllers_manager.h"
#include "controllers/printer_controller.h"
#include "printing/impressoras.h"
#include "views/components/dialogs/request_choice_dialog.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/printers/printer_form.h"
#include "views/screens/printers/printers_page.h"

#include "helpers/app_colors.h"
#include "core/run_detached.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_theme.h"
#include "helpers/app_toasts.h"
#include "printing/print_notice.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator.h"
#include "repositories/global_state.h"
#include "views/components/balcao_title_bar.h"
#include "views/components/kit_showcase.h"
#include "views/screens/auth/login_page.h"
#include "home_preview.h"
#include <QFile>
#include <QMenu>
#include <QLineEdit>
#include <QFileDialog>
#include <QPainter>
#include "views/components/training/training_band.h"
#include "controllers/splash_controller.h"
#include "repositories/session_storage_backend.h"
#include "views/screens/splash/patch_update_screen.h"
#include "views/screens/splash/splash_page.h"
#include "views/screens/splash/update_required_screen.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {
const QSize kWindow(1280, 720);

// A dialog is only shown for its picture; its answer (a cancel when the page goes) is not used.
template<typename T>
QCoro::Task<> shownOnly(QCoro::Task<T> dialog)
{
    // Awaiting here turns a task with any result type into a plain Task<>, the one form the shots
    // hand to runDetached.
    co_await std::move(dialog);
}

// The name becomes the last part of the printer's address as it stands, with no escaping, so the
// names used here keep to letters, digits and underscores.
SystemPrinter galleryPrinter(const QString &name, const QString &model)
{
    SystemPrinter p;
    p.name = name;
    p.url = QStringLiteral("ipp://127.0.0.1/printers/") + name;
    p.model = model;
    return p;
}

// The format is given as text ("80mm", "57mm" or "a4") and converted by pageFormatFromString. The
// result is a shared pointer because the global list holds ImpressoraPtr; the form shots
// dereference it to pass a plain value.
ImpressoraPtr galleryImpressora(const QString &name, const QString &format, int copies)
{
    auto p = std::make_shared<Impressora>();
    p->printer = galleryPrinter(name, QStringLiteral("Epson TM-T20X"));
    p->pageFormat = pageFormatFromString(format);
    p->copies = copies;
    return p;
}

// What the computer is said to have installed. The third name is shorter than the third saved
// printer in printersPage, and "Impressora_antiga_caixa" is absent, so a form can be shown for a
// printer the system doesn't list.
QList<SystemPrinter> gallerySystemPrinters()
{
    return {galleryPrinter(QStringLiteral("Cozinha"), QStringLiteral("Epson TM-T20X")),
            galleryPrinter(QStringLiteral("Balcao"), QStringLiteral("Elgin i9")),
            galleryPrinter(QStringLiteral("Escritorio_HP_LaserJet"), QStringLiteral("HP LaserJet Pro M404"))};
}

// Shows the first `count` of three saved printers: 0 gives the empty page, 2 gives Cozinha and
// Balcao, 3 adds the one whose long name tests the layout.
QWidget *printersPage(int count, bool loading)
{
    const QList<ImpressoraPtr> all{galleryImpressora(QStringLiteral("Cozinha"), QStringLiteral("80mm"), 2),
                                   galleryImpressora(QStringLiteral("Balcao"), QStringLiteral("57mm"), 1),
                                   galleryImpressora(QStringLiteral("Escritorio_HP_LaserJet_Pro_M404_segundo_andar"), QStringLiteral("a4"), 1)};
    // The global list is replaced before the page is built, so printers from an earlier shot don't
    // carry over into this one.
    printers().setValue(all.mid(0, count));
    auto *page = new PrintersPage(nullptr, false);
    page->setSystemPrintersForForm(gallerySystemPrinters());
    page->controller()->setLoading(loading);
    // States are matched by printer name, so these keys must stay equal to the names in `all`. All
    // three are given even when `count` leaves some printers out.
    page->setLiveStates({{QStringLiteral("Cozinha"), QStringLiteral("imprimindo")},
                         {QStringLiteral("Balcao"), QStringLiteral("sem papel")},
                         {QStringLiteral("Escritorio_HP_LaserJet_Pro_M404_segundo_andar"), QStringLiteral("pronta")}});
    return page;
}

// Starts from a fresh Setting and replaces the whole global value. That matters because the
// installer shot runs just before the address one: the second call, with `installer` false, must
// not inherit the first one's installerUrl.
void withUpdateSettings(bool installer)
{
    Setting s;
    s.updateAvailable = true;
    s.updateUrl = QUrl(QStringLiteral("https://ridodor.com.br/baixar"));
    if (installer)
        s.installerUrl = QUrl(QStringLiteral("https://ridodor.com.br/baixar/ridodor.deb"));
    settings().setValue(s);
}

QWidget *updatePage(bool installer, bool downloading, double progress, const QString &error)
{
    // Whether there is an installer reaches the screen through the global settings, while setState
    // carries only the download's progress and error, so both calls are needed to describe one
    // state.
    withUpdateSettings(installer);
    auto *page = new UpdateRequiredScreen();
    page->setState(downloading, progress, error);
    return page;
}

// Qt's own dialogs and menus, laid into a page so the picture holds them: they speak the
// interface's language only when Qt's translations were loaded.
QWidget *standardFileChooserPage()
{
    auto *page = new QWidget();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    // A folder of the store's pictures, the same on every machine.
    const QString folder = QDir::temp().filePath(QStringLiteral("ridodor-galeria/Imagens"));
    // Creates the missing parent folders too, and succeeds when the folder is already there from
    // an earlier run.
    QDir().mkpath(folder);
    // Opening for writing creates each file, or empties an existing one, and the QFile closes it
    // at the end of the turn. The chooser lists files by name, so empty ones are enough, but their
    // extensions must match the filter below.
    for (const char *name : {"capa-cardapio.webp", "logo-cantina.png", "pizza-margherita.jpg", "suco-de-laranja.jpg"}) {
        QFile picture(folder + QLatin1Char('/') + QLatin1String(name));
        picture.open(QIODevice::WriteOnly);
    }
    auto *dialog = new QFileDialog(page, QStringLiteral("Escolher imagem"), folder,
                                   QStringLiteral("Imagens (*.png *.jpg *.jpeg *.webp)"));
    // A native chooser would be a window of the platform, outside the widget tree, and the picture
    // of the root could not contain it.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Clears the dialog's window flag, so it becomes an ordinary child that the layout places and
    // that appears together with the page.
    dialog->setWindowFlags(Qt::Widget);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    layout->addWidget(dialog);
    return page;
}

QWidget *standardContextMenuPage()
{
    auto *page = new QWidget();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    auto *field = new QLineEdit(QStringLiteral("Rua das Flores, 120"), page);
    // With text selected, the menu created below has Cut and Copy enabled; without a selection
    // they would be greyed out.
    field->selectAll();
    layout->addWidget(field);
    QMenu *menu = field->createStandardContextMenu();
    // The menu comes without the popup flag after this, so it can sit in the layout like any
    // child. The new parent also owns it and deletes it with the page.
    menu->setParent(page, Qt::Widget);
    layout->addWidget(menu, 0, Qt::AlignLeft);
    // Takes up the height left over, which keeps the field and the menu together at the top.
    layout->addStretch(1);
    return page;
}

// The three arguments combine into the states shown: updating alone is a running patch, updating
// with an error is a retry, done alone is success, and neither flag with an error is the final
// failure.
QWidget *patchPage(bool updating, bool done, const QString &error)
{
    auto *page = new PatchUpdateScreen(nullptr, std::make_unique<PatchUpdater>(QStringLiteral("")), false);
    page->setState(updating, done, error);
    return page;
}

// `validate` asks for the form's errors to be shown. The sign-in error shot passes "marta@", an
// address with no domain, while the sign-up one leaves the email empty.
QWidget *loginPage(LoginPage::Tab tab, bool validate, const QString &email = {})
{
    LoginPage::Fixture f;
    f.tab = tab;
    f.validate = validate;
    f.email = email;
    return LoginPage::withFixture(f);
}

// A quiet background for shots whose subject is a toast or a dialog. It fills its own background
// from the palette, so it follows the theme.
QWidget *plainPage()
{
    auto *page = new QWidget();
    page->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(page);
    auto *label = new QLabel(QStringLiteral("Pedidos"), page);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}
} // namespace

// The page builders written here are lambdas that run only when render() reaches their shot, so
// listing them creates no widgets. A name is both the start of the file name and what a filter
// searches, so two shots with the same name would overwrite each other's pictures.
QList<Gallery::Shot> Gallery::shots()
{
    QList<Shot> list;
    list << Shot{QStringLiteral("splash"), kWindow, [] { return new SplashPage(nullptr, false); }, {}};
    list << Shot{QStringLiteral("sign-in"), kWindow, [] { return loginPage(LoginPage::signInTab, false); }, {}};
    // A desktop whose keyring is locked and the person said no: told once, calmly, on the way in.
    list << Shot{QStringLiteral("sign-in-keyring-notice"), kWindow, [] { return loginPage(LoginPage::signInTab, false); },
                 [](QWidget *) {
                     // Toasts need the root that render() passes to AppToasts::installOn, so they
                     // are raised in the step after the page is shown, not while it is being
                     // built.
                     AppToasts::info(SplashController::keyringNoticeTitle(), SessionStorageBackend::refusedNotice());
                 }};
    list << Shot{QStringLiteral("sign-in-errors"), kWindow, [] { return loginPage(LoginPage::signInTab, true, QStringLiteral("marta@")); }, {}};
    list << Shot{QStringLiteral("sign-up"), kWindow, [] { return loginPage(LoginPage::signUpTab, false); }, {}};
    list << Shot{QStringLiteral("sign-up-errors"), kWindow, [] { return loginPage(LoginPage::signUpTab, true); }, {}};
    // The overlay is shared by the whole program rather than owned by this page; render() hides it
    // again once the picture is taken.
    list << Shot{QStringLiteral("sign-in-loading"), kWindow, [] { return loginPage(LoginPage::signInTab, false); },
                 [](QWidget *) { LoadingOverlay::show(QStringLiteral("Validando suas informações, por favor aguarde...")); }};
    list << Shot{QStringLiteral("sign-in-narrow"), QSize(800, 600), [] { return loginPage(LoginPage::signInTab, false); }, {}};

    list << Shot{QStringLiteral("update-required-installer"), kWindow, [] { return updatePage(true, false, 0, {}); }, {}};
    list << Shot{QStringLiteral("update-required-address"), kWindow, [] { return updatePage(false, false, 0, {}); }, {}};
    list << Shot{QStringLiteral("update-required-downloading"), kWindow, [] { return updatePage(true, true, 0.42, {}); }, {}};
    list << Shot{QStringLiteral("update-required-error"), kWindow,
                 [] { return updatePage(true, false, 0, QStringLiteral("Erro ao baixar atualização: Connection refused")); }, {}};
    list << Shot{QStringLiteral("standard-file-chooser"), kWindow, standardFileChooserPage, {}};
    list << Shot{QStringLiteral("standard-context-menu"), QSize(600, 420), standardContextMenuPage, {}};
    list << Shot{QStringLiteral("patch-updating"), kWindow, [] { return patchPage(true, false, {}); }, {}};
    list << Shot{QStringLiteral("patch-retrying"), kWindow,
                 [] { return patchPage(true, false, QStringLiteral("Erro ao atualizar. Tentando novamente... (1/3)")); }, {}};
    list << Shot{QStringLiteral("patch-done"), kWindow, [] { return patchPage(false, true, {}); }, {}};
    list << Shot{QStringLiteral("patch-failed"), kWindow,
                 [] { return patchPage(false, false, QStringLiteral("Não foi possível atualizar o aplicativo (Connection refused). Verifique sua conexão e tente novamente.")); }, {}};

    list << Shot{QStringLiteral("controls"), QSize(1100, 760), [] { return KitShowcase::buildControls(); }, {}};
    list << Shot{QStringLiteral("toasts"), kWindow, [] { return plainPage(); }, [](QWidget *) {
                     AppToasts::success(QStringLiteral("Pedido confirmado"), QStringLiteral("O pedido #1042 foi enviado para a cozinha."));
                     AppToasts::error(QStringLiteral("Ocorreu um erro ao processar sua solicitação"),
                                      QStringLiteral("Por favor, tente novamente ou entre em contato com o suporte se o problema persistir."));
                 }};
    // The notices name printers that the page behind them lists, and Balcao's failure reason is
    // the same "sem papel" as its live state. The empty functions stand for the notices' buttons,
    // and the two different ids keep the notices apart.
    list << Shot{QStringLiteral("print-notices"), kWindow, [] { return printersPage(2, false); }, [](QWidget *) {
                     PrintNotice::waiting(QStringLiteral("g1"), QStringLiteral("1043"), QStringLiteral("Cozinha"), [] {});
                     PrintNotice::failed(QStringLiteral("g2"), QStringLiteral("1042"), QStringLiteral("Balcao"),
                                         QStringLiteral("sem papel"), [] {}, [] {});
                 }};
    // The dialog's task ends only when someone answers, and nobody does here. Running it detached
    // lets this step return, so render() can go on to take the picture with the dialog still open.
    list << Shot{QStringLiteral("dialog-confirm"), kWindow, [] { return plainPage(); }, [](QWidget *root) {
                     runDetached(shownOnly(AppDialogs::showConfirmDialog(root, QStringLiteral("Trocar de conta"),
                                                               QStringLiteral("Um link pediu para entrar em outra conta neste computador. "
                                                                              "Quem está conectado agora será desconectado."),
                                                               QStringLiteral("Entrar com outra conta?"))),
                                 QStringLiteral("galeria"));
                 }};
    list << Shot{QStringLiteral("dialog-destructive"), kWindow, [] { return plainPage(); }, [](QWidget *root) {
                     runDetached(shownOnly(AppDialogs::showConfirmDialog(root, QStringLiteral("Excluir"),
                                                               QStringLiteral("Esta conexão será removida."),
                                                               QStringLiteral("Excluir conexão?"), true)),
                                 QStringLiteral("galeria"));
                 }};
    // Shared by two shots that differ only in window width, 1280 and 560, so the pair shows how a
    // responsive dialog adapts to a narrow window.
    const auto alert = [](QWidget *root) {
        auto *content = new QLabel(QStringLiteral("O pedido #1042 foi cancelado pelo cliente no iFood."));
        content->setWordWrap(true);
        AlertDialogOptions options;
        options.responsive = true;
        runDetached(shownOnly(AppDialogs::showAlertDialog(root, content, QStringLiteral("Pedido cancelado"), options)),
                    QStringLiteral("galeria"));
    };
    list << Shot{QStringLiteral("dialog-alert"), kWindow, [] { return plainPage(); }, alert};
    list << Shot{QStringLiteral("dialog-sheet"), QSize(560, 720), [] { return plainPage(); }, alert};
    // These shots leave the page builder and the extra step empty and fill in the image function
    // instead, so render() skips its own window. The inner lambda copies its values because it
    // runs long after this call has returned.
    const auto home = [](const QString &name, QSize size, PagesEnum page, bool menu, bool cashier) {
        return Shot{name, size, {}, {}, [=](bool dark) {
                        HomePreview::Options options;
                        options.size = size;
                        options.dark = dark;
                        options.page = page;
                        options.userMenuOpen = menu;
                        // Reports open only for the owner in a window at least 1200 wide: yes at
                        // 1400 and 1280, no at 1000 or 700, and never for the cashier, even at
                        // 1280.
                        options.reportsExpanded = !cashier && size.width() >= 1200;
                        User user = HomePreview::demoOwner();
                        // The cashier is the demo owner with role, name and permissions replaced;
                        // the remaining fields stay the owner's. The single permission matches the
                        // catalog page this shot opens.
                        if (cashier) {
                            user.role = RoleEnum::cashier;
                            user.name = QStringLiteral("Caio Ribeiro");
                            user.permissions = QStringList{QStringLiteral("catalog.view")};
                        }
                        return HomePreview::render(user, options);
                    }};
    };
    list << home(QStringLiteral("home-700"), QSize(700, 720), PagesEnum::orders, false, false);
    list << home(QStringLiteral("home-1000"), QSize(1000, 720), PagesEnum::orders, false, false);
    list << home(QStringLiteral("home-1400"), QSize(1400, 860), PagesEnum::orders, false, false);
    list << home(QStringLiteral("home-user-menu"), QSize(1280, 720), PagesEnum::providers, true, false);
    list << home(QStringLiteral("home-cashier"), QSize(1280, 720), PagesEnum::catalog, false, true);
    // The theme switched with a page open: the page in the new colours, not the old.
    const auto switched = [](const QString &name, PagesEnum page) {
        return Shot{name, QSize(1280, 720), {}, {}, [=](bool dark) {
                        HomePreview::Options options;
                        options.size = QSize(1280, 720);
                        options.dark = dark;
                        options.page = page;
                        options.switchedWhileOpen = true;
                        return HomePreview::render(HomePreview::demoOwner(), options);
                    }};
    };
    list << switched(QStringLiteral("home-theme-switched-board"), PagesEnum::orders);
    list << switched(QStringLiteral("home-theme-switched-team"), PagesEnum::teams);
    // Training: the band above the whole page, as the App root lays it out.
    const auto training = [](const QString &name, QSize size) {
        return Shot{name, size, {}, {}, [=](bool dark) {
                        // render() returns before applying a theme when a shot has its own image
                        // function, so the band's colours must be set here, before the band is
                        // built.
                        AppTheme::apply(dark);
                        TrainingBand band;
                        band.setVisible(true);
                        // heightForWidth is -1 for a widget whose height doesn't depend on its
                        // width; the size hint is used then.
                        band.resize(size.width(), band.heightForWidth(size.width()) > 0 ? band.heightForWidth(size.width())
                                                                                         : band.sizeHint().height());
                        const QImage strip = band.grab().toImage();
                        HomePreview::Options options;
                        // The strip's height is in device pixels and the page's size in logical
                        // ones, hence the division. With a 720-high shot, a scale of 2 and a strip
                        // of 80 pixels, the band takes 40 and the page gets the other 680.
                        options.size = QSize(size.width(), size.height() - strip.height() / std::max<int>(1, strip.devicePixelRatio()));
                        options.dark = dark;
                        options.page = PagesEnum::orders;
                        options.reportsExpanded = size.width() >= 1200;
                        const QImage page = HomePreview::render(HomePreview::demoOwner(), options);
                        // The canvas is measured in the page's device pixels, so the strip's
                        // height is converted to that scale. Continuing the example with both
                        // images at 2: 1360 for the page plus 80 for the strip gives 1440, which
                        // is 720 at scale 2.
                        QImage out(page.width(), page.height() + strip.height() * page.devicePixelRatio() / std::max<qreal>(1, strip.devicePixelRatio()),
                                   QImage::Format_ARGB32_Premultiplied);
                        // Set before the painter starts, so the positions below are logical units:
                        // the page goes in at 40, right under the band, not at 80.
                        out.setDevicePixelRatio(page.devicePixelRatio());
                        QPainter painter(&out);
                        painter.drawImage(QPointF(0, 0), strip);
                        painter.drawImage(QPointF(0, strip.height() / strip.devicePixelRatio()), page);
                        return out;
                    }};
    };
    list << training(QStringLiteral("training-home"), QSize(1280, 720));
    list << training(QStringLiteral("training-home-700"), QSize(700, 720));
    list << Shot{QStringLiteral("printers-empty"), kWindow, [] { return printersPage(0, false); }, {}};
    list << Shot{QStringLiteral("printers-three"), kWindow, [] { return printersPage(3, false); }, {}};
    list << Shot{QStringLiteral("printers-narrow"), QSize(700, 720), [] { return printersPage(3, false); }, {}};
    list << Shot{QStringLiteral("printers-loading"), kWindow, [] { return printersPage(3, true); }, {}};
    // No printer is passed, which makes this the form for a new one; the other form shots pass an
    // existing Impressora.
    list << Shot{QStringLiteral("printer-form-new"), kWindow, [] { return printersPage(1, false); }, [](QWidget *root) {
                     runDetached(shownOnly(PrinterForm::ask(root, QStringLiteral("Nova impressora"), gallerySystemPrinters(),
                                                            std::nullopt)),
                                 QStringLiteral("galeria"));
                 }};
    list << Shot{QStringLiteral("printer-form-missing"), kWindow, [] { return printersPage(1, false); }, [](QWidget *root) {
                     // This name isn't among gallerySystemPrinters(), so the form has to show a
                     // saved printer that the system no longer offers.
                     Impressora gone = *galleryImpressora(QStringLiteral("Impressora_antiga_caixa"), QStringLiteral("57mm"), 2);
                     runDetached(shownOnly(PrinterForm::ask(root, QStringLiteral("Editar impressora"), gallerySystemPrinters(), gone)),
                                 QStringLiteral("galeria"));
                 }};
    list << Shot{QStringLiteral("printer-form-invalid-copies"), kWindow, [] { return printersPage(1, false); }, [](QWidget *root) {
                     runDetached(shownOnly(PrinterForm::ask(root, QStringLiteral("Editar impressora"), gallerySystemPrinters(),
                                                            *galleryImpressora(QStringLiteral("Cozinha"), QStringLiteral("80mm"), 1))),
                                 QStringLiteral("galeria"));
                     // Runs the event loop briefly so the detached form is in place before it is
                     // searched for. If none is found the input is skipped, and the picture is
                     // taken all the same.
                     QTest::qWait(30);
                     if (auto *form = root->findChild<PrinterForm *>()) {
                         // Zero copies is the invalid value; submitting makes the form check it,
                         // which brings up the error this shot is about.
                         form->copiesField()->setText(QStringLiteral("0"));
                         form->submit();
                     }
                 }};
    list << Shot{QStringLiteral("printer-remove"), kWindow, [] { return printersPage(2, false); }, [](QWidget *root) {
                     runDetached(shownOnly(RequestChoiceDialog::ask(root, QStringLiteral("Remover impressora?"),
                                                                    QStringLiteral("Você tem certeza que deseja excluir a impressora?"),
                                                                    QStringLiteral("Remover"))),
                                 QStringLiteral("galeria"));
                 }};
    list << Shot{QStringLiteral("balcao-title-bar"), QSize(900, 44), [] { return new BalcaoTitleBar(); }, {}};
    // The other groups join before the large marks are set below, because some of the marked
    // names, such as "dispute-running" and "team-owner", come from them.
    list << GalleryOrderStatus::shots();
    list << GalleryBoard::shots();
    list << GalleryCancellation::shots();
    list << GalleryBoardControls::shots();
    list << GalleryExpress::shots();
    list << GalleryAuthPanels::shots();
    list << GalleryConnections::shots();
    list << GalleryCatalog::shots();
    list << GalleryCatalogInputs::shots();
    list << GalleryReports::shots();
    list << GalleryStoreSettings::shots();
    list << GalleryStoreCoupons::shots();
    list << GalleryCatalogEditors::shots();
    list << GalleryTeam::shots();

    // The pages an operator with big text meets first, and the kit every later page is made of.
    const QStringList large{QStringLiteral("sign-in"),         QStringLiteral("sign-in-narrow"),
                            QStringLiteral("sign-up-errors"),  QStringLiteral("update-required-installer"),
                            QStringLiteral("patch-failed"),    QStringLiteral("controls"),
                            QStringLiteral("dialog-confirm"),  QStringLiteral("toasts"),
                            QStringLiteral("home-1000"),       QStringLiteral("home-user-menu"),
                            QStringLiteral("dispute-running"), QStringLiteral("alternative-refund-over"),
                            QStringLiteral("report-orders-data"),
                            QStringLiteral("store-settings-identity"),
                            QStringLiteral("team-owner")};
    // Marks by the exact whole name. A name in `large` that matches no shot is passed over
    // silently, so renaming a shot without changing it there drops the shot from renderLarge().
    for (Shot &shot : list)
        shot.large = large.contains(shot.name);
    return list;
}

// Renders only the marked shots, without the receipts. The scale is put into the file name so runs
// at different scales don't overwrite each other: with QT_SCALE_FACTOR at 1.5, "sign-in" gives
// "sign-in-x1.5-light.png" and "sign-in-x1.5-dark.png". The variable only names the files here; Qt
// applies the scale itself when the application starts.
QStringList Gallery::renderLarge(const QString &filter)
{
    QStringList files;
    const QString suffix = QStringLiteral("-x") + qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    for (const Shot &shot : shots()) {
        if (!shot.large || (!filter.isEmpty() && !shot.name.contains(filter)))
            continue;
        for (bool dark : {false, true}) {
            const QString file = render(shot, dark, suffix);
            if (!file.isEmpty())
                files << file;
        }
    }
    return files;
}

// An empty filter takes everything; otherwise a shot is taken when its name contains the text,
// case included, so "sign-in" also picks "sign-in-errors" and "sign-in-narrow". Receipts come
// first and get the same filter. A picture that couldn't be saved is left out of the returned
// list.
QStringList Gallery::renderAll(const QString &filter)
{
    QStringList files = GalleryReceipts::render(m_out, filter);
    for (const Shot &shot : shots()) {
        if (!filter.isEmpty() && !shot.name.contains(filter))
            continue;
        for (bool dark : {false, true}) {
            const QString file = render(shot, dark);
            if (!file.isEmpty())
                files << file;
        }
    }
    return files;
}

// Returns the path of the saved picture, or an empty string when saving failed, which both callers
// use to leave it out. Without a suffix, "splash" becomes "splash-light.png" or "splash-dark.png".
QString Gallery::render(const Shot &shot, bool dark, const QString &suffix)
{
    const QString file =
        m_out.filePath(shot.name + suffix + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
    // A shot with its own image function is finished here: its size, page and extra step are not
    // looked at, and the function is told the theme through `dark`.
    if (shot.image)
        return shot.image(dark).save(file) ? file : QString();

    // The theme comes before any widget, so the page is built in its final colours rather than
    // restyled afterwards.
    AppTheme::apply(dark);
    themeMode().setValue(dark ? ThemeMode::dark : ThemeMode::light);

    auto *root = new QWidget();
    root->setObjectName(QStringLiteral("appRoot"));
    root->resize(shot.size);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *navigator = new Navigator(root);
    layout->addWidget(navigator);
    // Both must be installed before the shot's extra step, which may raise a toast or the loading
    // overlay on this root.
    AppToasts::installOn(root);
    LoadingOverlay::installOn(root);
    navigator->push(shot.page());
    root->show();
    // Lets the window be laid out and painted once, so the extra step acts on a page that is
    // already on screen.
    QTest::qWait(30);
    if (shot.after)
        shot.after(root);
    // Let fades and slides finish before the picture.
    QTest::qWait(450);

    // The result is kept instead of returned at once, so the clean-up below runs even when the
    // file can't be written.
    const bool saved = root->grab().save(file);
    // Hidden while its root still exists; otherwise the overlay of one shot could outlast the
    // window it was shown on.
    LoadingOverlay::hide();
    root->hide();
    root->deleteLater();
    // deleteLater only queues the deletion. This wait runs the event loop, so the root, with its
    // page and open dialogs, is gone before the next shot is built.
    QTest::qWait(10);
    return saved ? file : QString();
}
