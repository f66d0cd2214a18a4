/*
 * Draws the gallery pictures of the storefront banner, the order alert button and two browser
 * failure notices. The composite shots set a global value, build a fresh widget under it, grab
 * that widget offscreen, delete it and stack the grabs into one image. Theme, storefront status
 * and settings are global values shared with the rest of the process, so they are saved first and
 * put back once the picture is made. The notice shots work differently: they hand over a plain
 * page and a callback that raises the toast.
 */
#include "gallery_board_controls.h"

#include "helpers/app_colors.h"
#include "home_preview.h"
#include "helpers/app_styles.h"
#include "helpers/app_theme.h"
#include "helpers/app_toasts.h"
#include "repositories/global_state.h"
#include "views/components/orders/order_alert_button.h"
#include "views/components/orders/storefront_banner.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace {
constexpr int kBoardShotPad = 24;

// Switches the theme for the length of one scope. The members are initialised before the
// constructor body runs, so they hold the state from before the switch, and the destructor
// restores it on every way out of the scope.
struct BoardShotTheme {
    explicit BoardShotTheme(bool dark) : m_dark(AppColors::isDark()), m_mode(themeMode().value())
    {
        // Fonts come before any widget is built, because the heights measured later depend on the
        // font metrics.
        AppTheme::loadFonts();
        themeMode().setValue(dark ? ThemeMode::dark : ThemeMode::light);
        AppTheme::apply(dark);
    }
    ~BoardShotTheme()
    {
        themeMode().setValue(m_mode);
        AppTheme::apply(m_dark);
    }
    // Kept beside the mode because undoing the switch takes both: the mode goes back into
    // themeMode(), while AppTheme::apply() wants a plain dark flag.
    bool m_dark;
    ThemeMode m_mode;
};

// One widget, shown offscreen at `width`, as a picture.
QImage boardGrab(QWidget *widget, int width)
{
    // The widget must have a layout, since its final height is read from there. The 100 is just a
    // starting height; the width is what counts in this first pass.
    widget->setAttribute(Qt::WA_DontShowOnScreen);
    widget->resize(width, 100);
    widget->show();
    QTest::qWait(260); // cross-fades end
    QLayout *layout = widget->layout();
    layout->activate();
    // A layout whose height depends on its width, for example one with wrapped text, has to be
    // asked for the height at exactly this width. Other layouts answer through their size hint.
    widget->resize(width, layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height());
    // The resize triggers another layout pass, so events run once more before the grab.
    QTest::qWait(20);
    return widget->grab().toImage();
}

// Puts a caption above the content and returns a box without a parent, which the caller must
// delete. The box becomes the parent of the content, so deleting the box frees both and the
// content must not be deleted on its own.
QWidget *boardCaptioned(const QString &caption, QWidget *content)
{
    auto *box = new QWidget();
    box->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(kBoardShotPad, 12, kBoardShotPad, 12);
    layout->setSpacing(6);
    auto *label = new QLabel(caption, box);
    label->setFont(AppStyles::font(12, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::textMuted())));
    layout->addWidget(label);
    content->setParent(box);
    layout->addWidget(content);
    return box;
}

// Joins pictures from top to bottom, aligned left, measuring in logical pixels. Two parts of
// 1960x200 and 1960x120 at ratio 2 count as 980x100 and 980x60, so the result is 980x160 logical,
// stored as 1960x320, and the second part is drawn at y = 100.
QImage stacked(const QList<QImage> &parts, const QColor &background)
{
    int width = 0;
    int height = 0;
    for (const QImage &part : parts) {
        width = std::max(width, qRound(part.width() / part.devicePixelRatio()));
        height += qRound(part.height() / part.devicePixelRatio());
    }
    // The first part decides the ratio for the whole picture, so the parts should share one. An
    // empty list takes 1.0, as first() needs an element.
    const qreal dpr = parts.isEmpty() ? 1.0 : parts.first().devicePixelRatio();
    QImage out(QSize(width, height) * dpr, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is opened, so that it draws in logical coordinates, the unit that y
    // is counted in.
    out.setDevicePixelRatio(dpr);
    out.fill(background);
    QPainter p(&out);
    int y = 0;
    for (const QImage &part : parts) {
        p.drawImage(QPoint(0, y), part);
        y += qRound(part.height() / part.devicePixelRatio());
    }
    return out;
}

QImage bannerForms(bool dark)
{
    // Declared first and therefore destroyed last: the background colour in the return statement
    // is still read under the requested theme.
    const BoardShotTheme theme(dark);
    const auto saved = storefrontStatus().value();
    const QList<QPair<QString, const char *>> forms{
        {QStringLiteral("Cardápio ainda não publicado, 1 passo"),
         R"({"open":false,"reason":"offline","activation":{"pendentes":1,"no_ar":false,"proximo":"Cadastre o endereço da loja","aba":"endereco"}})"},
        {QStringLiteral("Publicado, faltam itens"),
         R"({"open":true,"no_ar":true,"activation":{"pendentes":3,"proximo":"Adicione fotos aos produtos","aba":"produtos"}})"},
        {QStringLiteral("Aberto"), R"({"open":true,"no_ar":true,"modalidades":{"delivery":{"aberta":true},"takeout":{"aberta":true}}})"},
        {QStringLiteral("Aberto fora do horário"), R"({"open":true,"no_ar":true,"open_until":"2026-12-14T23:59:00"})"},
        {QStringLiteral("Aberto só para entrega"),
         R"({"open":true,"no_ar":true,"modalidades":{"delivery":{"aberta":true},"takeout":{"aberta":false,"abre_em":"18:00"}}})"},
        {QStringLiteral("Pausado pela loja"), R"({"open":false,"no_ar":true,"reason":"paused","paused_until":"2026-12-14T20:30:00"})"},
        {QStringLiteral("Pausado sem prazo"), R"({"open":false,"no_ar":true,"reason":"paused"})"},
        {QStringLiteral("Fora do horário"),
         R"({"open":false,"no_ar":true,"reason":"outside_hours","reason_label":"Fora do horário","next_opening_at":"2026-12-15T11:00:00"})"},
        {QStringLiteral("Sem conexão"), R"({"open":false,"no_ar":true,"reason":"offline"})"},
    };
    QList<QImage> parts;
    for (const auto &[caption, json] : forms) {
        // The status is in place before the banner is constructed, so no banner starts out with
        // the form of the previous pass.
        storefrontStatus().setValue(StorefrontStatus::fromJson(Json::parse(json)));
        auto *banner = new StorefrontBanner();
        QWidget *box = boardCaptioned(caption, banner);
        parts << boardGrab(box, 980);
        delete box;
    }
    storefrontStatus().setValue(saved);
    return stacked(parts, AppColors::background());
}

QImage alertButtonStates(bool dark)
{
    const BoardShotTheme theme(dark);
    const Setting saved = settings().value();
    QList<QImage> parts;
    const QList<QPair<bool, bool>> states{{true, true}, {true, false}, {false, true}};
    for (const auto &[popup, sound] : states) {
        // Each pass starts from the saved settings and changes two flags, so nothing carries over
        // from the pass before.
        Setting s = saved;
        s.orderPopup = popup;
        s.soundEnabled = sound;
        settings().setValue(s);
        auto *row = new QWidget();
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(16);
        auto *button = new OrderAlertButton(row);
        layout->addWidget(button, 0, Qt::AlignTop);
        auto *menuPicture = new QLabel(row);
        layout->addWidget(menuPicture, 0, Qt::AlignTop);
        layout->addStretch(1);
        auto *tooltip = new QLabel(button->toolTip(), row);
        tooltip->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::textMuted())));
        tooltip->setFixedSize(400, button->height());
        // Index 1 puts the text ahead of the menu picture that was added earlier. The row then
        // reads button, tooltip text, menu picture, stretch.
        layout->insertWidget(1, tooltip, 0, Qt::AlignTop);
        // The menu is a pop-up window of its own: its picture goes into the row.
        QMenu *menu = button->menu();
        menu->setAttribute(Qt::WA_DontShowOnScreen);
        // popup() returns at once, where exec() would block here until the menu closed. The menu
        // has to be grabbed while it is still open.
        menu->popup(QPoint(0, 0));
        QTest::qWait(60);
        menuPicture->setPixmap(menu->grab());
        menu->close();
        // The caption asks OrderAlertButton for the state instead of deriving it from the pair, so
        // the label follows the widget's own rule. Whatever is neither completo nor semSom is
        // labelled mudo.
        const QString name = OrderAlertButton::estadoFor(s) == OrderAlertButton::EstadoDoAviso::completo ? QStringLiteral("completo")
                             : OrderAlertButton::estadoFor(s) == OrderAlertButton::EstadoDoAviso::semSom ? QStringLiteral("semSom")
                                                                                                          : QStringLiteral("mudo");
        QWidget *box = boardCaptioned(name, row);
        parts << boardGrab(box, 760);
        delete box;
    }
    settings().setValue(saved);
    return stacked(parts, AppColors::background());
}

QWidget *boardPlainPage()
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

namespace GalleryBoardControls {
QList<Gallery::Shot> shots()
{
    QList<Gallery::Shot> list;
    // Size, page and callback stay empty here, because the function at the end delivers the
    // finished image for the dark or light theme by itself.
    list << Gallery::Shot{QStringLiteral("storefront-banner-forms"), {}, {}, {}, bannerForms};
    list << Gallery::Shot{QStringLiteral("order-alert-button"), {}, {}, {}, alertButtonStates};
    // The banner where the operator meets it: on top of the orders page, here a paused store.
    list << Gallery::Shot{QStringLiteral("orders-page-storefront-paused"), {}, {}, {}, [](bool dark) {
                              // The paused status must be set before the page is rendered and is
                              // put back only after the image exists. The theme travels in the
                              // options, so no BoardShotTheme is needed.
                              const auto saved = storefrontStatus().value();
                              storefrontStatus().setValue(StorefrontStatus::fromJson(
                                  Json::parse(R"({"open":false,"no_ar":true,"reason":"paused"})")));
                              HomePreview::Options options;
                              options.size = QSize(1280, 720);
                              options.dark = dark;
                              const QImage image = HomePreview::render(HomePreview::demoOwner(), options);
                              storefrontStatus().setValue(saved);
                              return image;
                          }};
    // Without a browser engine "Novo pedido" opens the system browser; when that fails too, the
    // operator gets the address on the clipboard and this notice.
    list << Gallery::Shot{QStringLiteral("balcao-browser-fallback"), QSize(1280, 720), [] { return boardPlainPage(); }, [](QWidget *) {
                              // The callback ignores the page it is given, as the toast call takes
                              // only a title and a text.
                              AppToasts::error(QStringLiteral("Não foi possível abrir o navegador"),
                                               QStringLiteral("O link foi copiado. Cole no seu navegador."));
                          }};
    list << Gallery::Shot{QStringLiteral("balcao-link-failed"), QSize(1280, 720), [] { return boardPlainPage(); }, [](QWidget *) {
                              AppToasts::error(QStringLiteral("Não foi possível abrir o balcão"),
                                               QStringLiteral("Tente de novo em instantes."));
                          }};
    return list;
}
} // namespace GalleryBoardControls
