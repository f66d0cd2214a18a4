/*
 * Signs a user in, registers a new one or resumes a saved session, and replaces the page stack
 * with the home page on success. Two forms share one stacked widget, and m_tab decides which of
 * them is shown, validated and sent. A press on the main button validates the visible form, lets
 * its fields copy their text into members, and hands those to a detached coroutine that checks
 * whether the page still exists after the reply. m_busy blocks the page's actions meanwhile.
 * Colours, pictures and texts are set by the refresh methods, which need every widget to be built
 * first.
 */
#include "login_page.h"
#include "helpers/resource_picture.h"

#include "controllers/controllers_manager.h"
#include "controllers/user_controller.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/focus_ring.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"
#include "helpers/app_validator.h"
#include "helpers/navigator.h"
#include "models/enums/provider_enum.h"
#include "repositories/global_state.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/page_routes.h"
#include "views/training_flow.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace std::chrono_literals;

namespace {
constexpr int kCardMaxWidth = 1000;
constexpr int kFormMaxWidth = 380;
// Below this card width the brand panel would squeeze the form; the form stands alone.
constexpr int kBrandMinCardWidth = 780;
// Passed through Timing::scaled in switchTab, so the running time can differ from this.
constexpr auto kTabDuration = 300ms;
// The margin, in pixels, from which an incoming form starts its slide.
constexpr int kTabSlide = 32;

const QString kWordmark = QStringLiteral(":/assets/images/logo-wordmark.png");
const QString kWordmarkDark = QStringLiteral(":/assets/images/logo-wordmark-dark.png");

// The wordmark artwork carries a transparent margin; cut it so the logo lines up with the fields.
QPixmap trimmedWordmark(const QString &path, int height)
{
    // A picture that cannot be read gives a null pixmap, which leaves the logo label blank.
    const QImage image = ResourcePicture::image(path);
    if (image.isNull())
        return {};
    // The bounds start inside out, so the first visible pixel sets all four. If none is found,
    // right stays at -1, and that is tested below.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Reads four bytes for each pixel, so the image has to be in a 32-bit format.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha runs from 0 to 255; a pixel at 8 or less counts as margin, so a faint edge
            // does not widen the cut.
            if (qAlpha(line[x]) > 8) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // An image with no visible pixel is kept whole. QRect includes both corner points: left 10 and
    // right 109 make a cut 100 pixels wide.
    const QImage cut = right < 0 ? image : image.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
    // Twice the pixels with a device pixel ratio of 2: a height of 36 is stored as 72 rows and
    // still takes 36 in the layout, sharp on dense screens.
    QPixmap pixmap = QPixmap::fromImage(cut.scaledToHeight(height * 2, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

// A right-pointing arrow for the main button.
QPixmap arrowPixmap(const QColor &color, int size = 20)
{
    // For size 20 the pixmap has 40 by 40 pixels, while the painter goes on working in 20 by 20
    // units.
    const qreal dpr = 2.0;
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The arrow is drawn on a grid of 24 units and shrunk to the size asked for: at size 20 its
    // tip at x = 19 lands near 15.8.
    p.scale(size / 24.0, size / 24.0);
    p.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
    p.drawLine(QPointF(13, 6), QPointF(19, 12));
    p.drawLine(QPointF(13, 18), QPointF(19, 12));
    return pixmap;
}

// "Ainda não tem conta? Cadastre-se": a muted lead-in and the action in the accent colour.
// text() is the whole sentence, as it reads on screen.
class TabSwitchButton : public QAbstractButton
{
public:
    // Paints itself because the sentence needs two fonts and two colours, which a standard button
    // text does not offer.
    explicit TabSwitchButton(QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("loginSwitchTab"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Repaints the button when the mouse enters or leaves; the underline in paintEvent depends
        // on that.
        setAttribute(Qt::WA_Hover);
    }

    // The two parts are joined as they come, so the lead has to bring its own trailing blank. The
    // size hint depends on both texts, hence updateGeometry besides the repaint.
    void setParts(const QString &lead, const QString &action)
    {
        m_lead = lead;
        m_action = action;
        setText(lead + action);
        updateGeometry();
        update();
    }

    // Measures each part in its own font, as paintEvent does, and adds 16 pixels, which leaves 8
    // on either side of the centred text.
    QSize sizeHint() const override
    {
        const QFontMetrics lead(leadFont());
        const QFontMetrics action(actionFont());
        return QSize(lead.horizontalAdvance(m_lead) + action.horizontalAdvance(m_action) + 16, 36);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (hasFocus())
            FocusRing::paint(p, QRectF(rect()), AppRadius::sm);
        const QFontMetrics leadMetrics(leadFont());
        const QFontMetrics actionMetrics(actionFont());
        const int total = leadMetrics.horizontalAdvance(m_lead) + actionMetrics.horizontalAdvance(m_action);
        int x = (width() - total) / 2;
        // Centres the text box, not the baseline: with a height of 36, ascent 14 and descent 4 the
        // baseline is 23, so the text spans 9 to 27, as far from the top as from the bottom.
        const int baseline = (height() + leadMetrics.ascent() - leadMetrics.descent()) / 2;
        p.setFont(leadFont());
        p.setPen(AppColors::textMuted());
        p.drawText(x, baseline, m_lead);
        x += leadMetrics.horizontalAdvance(m_lead);
        // The underline does not change the text's width, so the positions measured without it
        // still hold.
        QFont action = actionFont();
        action.setUnderline(underMouse());
        p.setFont(action);
        p.setPen(AppColors::primary());
        p.drawText(x, baseline, m_action);
    }

private:
    static QFont leadFont() { return AppStyles::font(14, QFont::Normal); }
    static QFont actionFont() { return AppStyles::font(14, QFont::DemiBold); }

    QString m_lead;
    QString m_action;
};

// The left half of the card on wide windows: what the program is for, in the accent colour.
class BrandPanel : public QWidget
{
public:
    // Lays out the headline, the text, the marketplace icons and the footer. One part of the spare
    // height goes above the headline and two parts below the icons: 90 spare pixels become 30 and
    // 60.
    explicit BrandPanel(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("loginBrand"));
        setMinimumWidth(340);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(44, 48, 44, 40);
        column->setSpacing(0);
        column->addStretch(1);

        m_headline = new QLabel(QStringLiteral("Todos os seus pedidos em um só lugar"), this);
        m_headline->setWordWrap(true);
        m_headline->setFont(AppStyles::font(30, QFont::DemiBold));
        column->addWidget(m_headline);
        column->addSpacing(16);

        m_body = new QLabel(QStringLiteral("Receba, acompanhe e imprima os pedidos do iFood, do Delivery Much, do "
                                           "Anota AI e da sua loja online em uma única tela."),
                            this);
        m_body->setWordWrap(true);
        m_body->setFont(AppStyles::font(16, QFont::Normal));
        column->addWidget(m_body);
        column->addSpacing(28);

        auto *icons = new QHBoxLayout();
        icons->setSpacing(10);
        for (const ProviderEnum marketplace : {ProviderEnum::ifood, ProviderEnum::deliverymuch, ProviderEnum::anotaai,
                                               ProviderEnum::uairango, ProviderEnum::maisdelivery, ProviderEnum::aipede}) {
            auto *icon = new QLabel(this);
            // A picture that means something: the reader says which marketplace it is.
            icon->setAccessibleName(marketplace.label());
            const QPixmap pixmap(marketplace.icon());
            // Fitted into 72 by 72 pixels and shown at ratio 2, so the picture fills at most the
            // 36 by 36 label and keeps its proportions.
            QPixmap scaled = pixmap.scaled(QSize(36, 36) * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(2.0);
            icon->setPixmap(scaled);
            icon->setFixedSize(36, 36);
            icons->addWidget(icon);
        }
        icons->addStretch(1);
        column->addLayout(icons);
        column->addStretch(2);

        m_footer = new QLabel(QStringLiteral("Feito para restaurantes de todo o Brasil."),
                              this);
        m_footer->setWordWrap(true);
        m_footer->setFont(AppStyles::font(13, QFont::Normal));
        column->addWidget(m_footer);
        refreshColours();
    }

    // The texts keep their white shades in both themes, because the panel behind them is always a
    // dark or saturated colour. What changes with the theme is the gradient, and paintEvent picks
    // it again after this update.
    void refreshColours()
    {
        const QString white = QStringLiteral("color: white;");
        m_headline->setStyleSheet(white);
        m_body->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 0.88);"));
        m_footer->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 0.72);"));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = rect();
        const qreal r = AppRadius::lg;
        // Rounded on the left only: the card's form side continues at the right.
        QPainterPath shape;
        // Starts at the top right and runs along the top, down the left side and back along the
        // bottom. The two curves use the panel's own corners as control points and begin r pixels
        // away from them.
        shape.moveTo(box.right(), box.top());
        shape.lineTo(box.left() + r, box.top());
        shape.quadTo(box.left(), box.top(), box.left(), box.top() + r);
        shape.lineTo(box.left(), box.bottom() - r);
        shape.quadTo(box.left(), box.bottom(), box.left() + r, box.bottom());
        shape.lineTo(box.right(), box.bottom());
        shape.closeSubpath();

        const bool dark = AppColors::isDark();
        // The gradient runs from the top left corner to the bottom right one, darker at its end in
        // both themes.
        QLinearGradient fill(box.topLeft(), box.bottomRight());
        fill.setColorAt(0.0, dark ? QColor(0x7A, 0x2E, 0x15) : QColor(0xD4, 0x55, 0x2C));
        fill.setColorAt(1.0, dark ? QColor(0x3A, 0x17, 0x0B) : QColor(0x9E, 0x33, 0x15));
        p.fillPath(shape, fill);

        // Two soft rings for depth, clipped to the panel.
        p.setClipPath(shape);
        // A pen is centred on its path, so 36 pixels on a radius of 150 cover the distance from
        // 132 to 168. The colour is white at about a tenth of full strength.
        p.setPen(QPen(QColor(255, 255, 255, 26), 36));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(box.right() - 30, box.top() + 40), 150, 150);
        p.setPen(QPen(QColor(255, 255, 255, 16), 24));
        // The centre lies 30 pixels below the panel, so the clip leaves only an upper arc in view.
        p.drawEllipse(QPointF(box.left() + 40, box.bottom() + 30), 120, 120);
    }

private:
    QLabel *m_headline = nullptr;
    QLabel *m_body = nullptr;
    QLabel *m_footer = nullptr;
};

// The form column never grows past a comfortable reading width, centred in its side of the card.
QWidget *centredColumn(QWidget *content, QWidget *parent)
{
    // The content outweighs each side stretch by 100 to 1, so it takes nearly the whole width
    // until it reaches its maximum. From there the rest is shared: 500 pixels leave 60 on each
    // side of a 380 column.
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    content->setMaximumWidth(kFormMaxWidth);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(content, 100);
    row->addStretch(1);
    return holder;
}
} // namespace

// The ordinary way to open the page: it also tries the saved token.
LoginPage::LoginPage(QWidget *parent) : LoginPage(true, parent) {}

// With startTokenSignIn false the page is built without any request of its own, which is what
// withFixture needs.
LoginPage::LoginPage(bool startTokenSignIn, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loginPage"));
    // Set once here; the sign-up fields fill in the name, e-mail and password when they are saved.
    m_newUser.role = RoleEnum::user;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("loginScroll"));
    // The content grows with the viewport, which gives the stretches around the card room to
    // centre it. When the card is taller than the window, the area scrolls.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A frame around the form, not a stop of its own on the way from field to field.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    outer->addWidget(m_scroll);

    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("loginContent"));
    auto *centre = new QVBoxLayout(content);
    centre->setContentsMargins(24, 32, 24, 32);
    centre->addStretch(1);

    m_card = new QFrame(content);
    m_card->setObjectName(QStringLiteral("loginCard"));
    m_card->setMaximumWidth(kCardMaxWidth);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *cardRow = new QHBoxLayout(m_card);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(0);

    m_brand = new BrandPanel(m_card);
    // Together with the 56 of the form side this splits a card of 1000 pixels into about 440 and
    // 560. When the panel is hidden, the form side gets the whole card.
    cardRow->addWidget(m_brand, 44);

    auto *formSide = new QWidget(m_card);
    formSide->setObjectName(QStringLiteral("loginFormSide"));
    auto *formSideLayout = new QVBoxLayout(formSide);
    formSideLayout->setContentsMargins(32, 44, 32, 36);

    auto *column = new QWidget(formSide);
    auto *form = new QVBoxLayout(column);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);

    m_logo = new QLabel(column);
    m_logo->setObjectName(QStringLiteral("loginLogo"));
    m_logo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_logo->setAccessibleName(QStringLiteral("Ridodor"));
    form->addWidget(m_logo);
    form->addSpacing(20);

    m_title = new QLabel(column);
    m_title->setObjectName(QStringLiteral("loginTitle"));
    form->addWidget(m_title);
    form->addSpacing(6);
    m_subtitle = new QLabel(QStringLiteral("Por favor, insira seu email e senha"), column);
    m_subtitle->setObjectName(QStringLiteral("loginSubtitle"));
    m_subtitle->setWordWrap(true);
    form->addWidget(m_subtitle);
    // Said once: the store did not read at this start and the saved sign-in went with it.
    if (UserController::savedSignInLost()) {
        form->addSpacing(12);
        m_lostSignIn = new QLabel(QStringLiteral("Não foi possível ler a sessão salva neste computador e ela foi "
                                                 "perdida. Entre novamente."),
                                  column);
        m_lostSignIn->setObjectName(QStringLiteral("loginLostSignIn"));
        m_lostSignIn->setWordWrap(true);
        m_lostSignIn->setAccessibleName(m_lostSignIn->text());
        AppStyles::caption().withColor(AppColors::danger()).applyTo(m_lostSignIn);
        form->addWidget(m_lostSignIn);
    }
    form->addSpacing(28);

    m_forms = new QStackedWidget(column);
    m_forms->setObjectName(QStringLiteral("loginForms"));
    // Both forms are built up front and kept, so text typed in one is still there after a visit to
    // the other.
    m_signInForm = buildSignInForm();
    m_signUpForm = buildSignUpForm();
    m_forms->addWidget(m_signInForm);
    m_forms->addWidget(m_signUpForm);
    // Needs both forms to exist, and gives the stack the right height before the first layout.
    fitFormsToTab();
    form->addWidget(m_forms);
    form->addSpacing(24);

    m_mainButton = new CustomButton(QString(), column);
    m_mainButton->setObjectName(QStringLiteral("loginMainButton"));
    m_mainButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_mainButton->setButtonHeight(50);
    // Text and a trailing arrow as content; text() still carries the label for lookups.
    auto *buttonContent = new QWidget();
    auto *buttonRow = new QHBoxLayout(buttonContent);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(10);
    m_mainLabel = new QLabel(buttonContent);
    m_mainLabel->setFont(AppStyles::button().font);
    m_mainArrow = new QLabel(buttonContent);
    m_mainArrow->setFixedSize(20, 20);
    buttonRow->addWidget(m_mainLabel);
    buttonRow->addWidget(m_mainArrow);
    m_mainButton->setContent(buttonContent);
    m_mainButton->setOnPressed([this] { onMainPressed(); });
    form->addWidget(m_mainButton);
    form->addSpacing(16);

    auto *switcher = new TabSwitchButton(column);
    // refreshTexts casts this pointer back to TabSwitchButton without a check, so no other kind of
    // button may be stored in it.
    m_switchButton = switcher;
    connect(switcher, &QAbstractButton::clicked, this, &LoginPage::switchTab);
    form->addWidget(switcher, 0, Qt::AlignHCenter);
    form->addSpacing(8);

    m_training = new QPushButton(QStringLiteral("Treinar com pedidos de exemplo"), column);
    m_training->setObjectName(QStringLiteral("loginTraining"));
    m_training->setProperty("variant", QStringLiteral("text"));
    m_training->setCursor(Qt::PointingHandCursor);
    m_training->setFont(AppStyles::font(13, QFont::Normal));
    connect(m_training, &QPushButton::clicked, this, &LoginPage::onTraining);
    form->addWidget(m_training, 0, Qt::AlignHCenter);

    formSideLayout->addStretch(1);
    formSideLayout->addWidget(centredColumn(column, formSide));
    formSideLayout->addStretch(1);
    cardRow->addWidget(formSide, 56);

    centre->addWidget(m_card, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    // The content was created without a parent; the scroll area takes ownership of it here.
    m_scroll->setWidget(content);

    // Runs a single value from 0 to 1 that drives both the opacity and the slide. The duration is
    // set at each switch, and one animation object serves both directions.
    m_tabAnimation = new QVariantAnimation(this);
    m_tabAnimation->setStartValue(0.0);
    m_tabAnimation->setEndValue(1.0);
    m_tabAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_tabAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const double t = value.toDouble();
        // The incoming form slides in from the side of the tab it comes from, fading in.
        const int offset = qRound((1.0 - t) * kTabSlide) * (m_tab == signUpTab ? 1 : -1);
        // The effect exists only during a switch; with none installed, the cast gives null and the
        // opacity step is skipped.
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_forms->graphicsEffect()))
            effect->setOpacity(t);
        // A positive offset becomes a left margin, a negative one a right margin. A quarter of the
        // way to sign-up the offset is 0.75 * 32 = 24, so that form has a left margin of 24; on
        // the way back it is a right margin of 24.
        m_forms->currentWidget()->layout()->setContentsMargins(std::max(offset, 0), 0, std::max(-offset, 0), 0);
    });
    connect(m_tabAnimation, &QVariantAnimation::finished, this, [this] {
        m_forms->currentWidget()->layout()->setContentsMargins(0, 0, 0, 0);
        // A graphics effect at rest would render the forms through a pixmap.
        m_forms->setGraphicsEffect(nullptr);
    });

    // These three touch widgets from all over the page, so they have to run after the last one is
    // built.
    refreshVisibility();
    refreshTexts();
    refreshTheme();

    // Waits for the event loop, so the attempt starts after the constructor has returned. With the
    // page as context, the call is dropped if the page is destroyed first.
    if (startTokenSignIn)
        QTimer::singleShot(0, this, &LoginPage::onStarted);
}

// Builds a page in a given state: the tab is set without animation, the fields of that tab are
// filled, and validation can be run so that its errors show. The saved token is not tried.
LoginPage *LoginPage::withFixture(const Fixture &fixture, QWidget *parent)
{
    auto *page = new LoginPage(false, parent);
    // Set before refreshTexts below, which reads it to choose the title, the button label and what
    // is visible.
    page->m_tab = fixture.tab;
    page->m_forms->setCurrentIndex(fixture.tab);
    // The same rule as in fitFormsToTab: the form that is not shown must not claim height.
    page->m_signInForm->setSizePolicy(QSizePolicy::Preferred,
                                      fixture.tab == signInTab ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    page->m_signUpForm->setSizePolicy(QSizePolicy::Preferred,
                                      fixture.tab == signUpTab ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // Only the shown tab is filled; a name or confirmation given for the sign-in tab is not used.
    if (fixture.tab == signInTab) {
        page->m_signInEmail->setText(fixture.email);
        page->m_signInPassword->setText(fixture.password);
    } else {
        page->m_signUpName->setText(fixture.name);
        page->m_signUpEmail->setText(fixture.email);
        page->m_signUpPassword->setText(fixture.password);
        page->m_signUpConfirmation->setText(fixture.confirmation);
    }
    page->refreshTexts();
    if (fixture.validate)
        FormField::validateAll(page->m_forms->currentWidget());
    return page;
}

// Returns the form without a parent; the stacked widget adopts it. The fields carry a validator
// and a save callback, and onMainPressed runs them in that order, so m_email and m_password change
// only after the form has passed.
QWidget *LoginPage::buildSignInForm()
{
    auto *form = new QWidget();
    form->setObjectName(QStringLiteral("signInForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_signInEmail = new CustomTextField(QStringLiteral("nome@seurestaurante.com.br"), form);
    m_signInEmail->setObjectName(QStringLiteral("signInEmail"));
    m_signInEmail->setKeyboard(CustomTextField::Keyboard::email);
    m_signInEmail->setValidator(AppValidator::emailRule());
    // The page opens with the keyboard in the first field: type, Tab, type, Enter.
    m_signInEmail->setAutoFocus(true);
    // Sent as typed: the backend owns how addresses compare.
    m_signInEmail->setOnSaved([this](const QString &text) { m_email = text; });
    column->addWidget(new LabeledField(QStringLiteral("E-mail"), m_signInEmail, {}, form));

    m_signInPassword = new CustomTextField(QStringLiteral("Digite sua senha"), form);
    m_signInPassword->setObjectName(QStringLiteral("signInPassword"));
    m_signInPassword->setValidator(AppValidator::minLengthRule(6));
    m_signInPassword->setOnSaved([this](const QString &text) { m_password = text; });
    // The argument picks the flag the eye flips: false for the sign-in password, true for the one
    // in the sign-up form.
    m_signInEye = buildVisibilityToggle(false);
    m_signInPassword->setSuffix(m_signInEye);
    column->addWidget(new LabeledField(QStringLiteral("Senha"), m_signInPassword, {}, form));

    m_forgot = new QPushButton(QStringLiteral("Esqueci minha senha"), form);
    m_forgot->setObjectName(QStringLiteral("loginForgotPassword"));
    m_forgot->setProperty("variant", QStringLiteral("text"));
    m_forgot->setCursor(Qt::PointingHandCursor);
    m_forgot->setFont(AppStyles::font(14, QFont::DemiBold));
    connect(m_forgot, &QPushButton::clicked, this, &LoginPage::onForgotPassword);
    column->addWidget(m_forgot, 0, Qt::AlignRight);

    // Enter in either field does the same as the main button, including its checks for a running
    // switch or request.
    for (auto *field : {m_signInEmail, m_signInPassword})
        connect(field, &CustomTextField::submitted, this, &LoginPage::onMainPressed);
    return form;
}

// Collects into m_newUser in the same two steps as the sign-in form, and is adopted by the stacked
// widget too. The visibility toggle here governs two fields, the password and its confirmation.
QWidget *LoginPage::buildSignUpForm()
{
    auto *form = new QWidget();
    form->setObjectName(QStringLiteral("signUpForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_signUpName = new CustomTextField(QStringLiteral("Seu nome completo"), form);
    m_signUpName->setObjectName(QStringLiteral("signUpName"));
    m_signUpName->setValidator(AppValidator::minLengthRule(3));
    m_signUpName->setOnSaved([this](const QString &text) { m_newUser.name = text.trimmed(); });
    column->addWidget(new LabeledField(QStringLiteral("Nome"), m_signUpName, {}, form));

    m_signUpEmail = new CustomTextField(QStringLiteral("nome@seurestaurante.com.br"), form);
    m_signUpEmail->setObjectName(QStringLiteral("signUpEmail"));
    m_signUpEmail->setKeyboard(CustomTextField::Keyboard::email);
    // Blanks around a pasted address are not part of it: checked and sent without them.
    m_signUpEmail->setValidator([](const QString &text) { return AppValidator::email(text.trimmed()); });
    m_signUpEmail->setOnSaved([this](const QString &text) { m_newUser.email = text.trimmed(); });
    column->addWidget(new LabeledField(QStringLiteral("E-mail"), m_signUpEmail, {}, form));

    m_signUpPassword = new CustomTextField(QStringLiteral("Mínimo de 6 caracteres"), form);
    m_signUpPassword->setObjectName(QStringLiteral("signUpPassword"));
    m_signUpPassword->setValidator(AppValidator::minLengthRule(6));
    // Unlike the name and the e-mail, the password is kept exactly as typed, since blanks may be
    // part of it.
    m_signUpPassword->setOnSaved([this](const QString &text) { m_newUser.password = text; });
    m_signUpEye = buildVisibilityToggle(true);
    m_signUpPassword->setSuffix(m_signUpEye);
    column->addWidget(new LabeledField(QStringLiteral("Senha"), m_signUpPassword, {}, form));

    m_signUpConfirmation = new CustomTextField(QStringLiteral("Repita a senha"), form);
    m_signUpConfirmation->setObjectName(QStringLiteral("signUpConfirmation"));
    // Compares with the password field's text at the moment of validation, not with m_newUser,
    // which is filled only later by saveAll. There is no save callback, because the confirmation
    // is never sent.
    m_signUpConfirmation->setValidator([this](const QString &text) -> std::optional<QString> {
        if (text != m_signUpPassword->text())
            return QStringLiteral("As senhas não conferem");
        return std::nullopt;
    });
    column->addWidget(new LabeledField(QStringLiteral("Confirme a senha"), m_signUpConfirmation, {}, form));

    for (auto *field : {m_signUpName, m_signUpEmail, m_signUpPassword, m_signUpConfirmation})
        connect(field, &CustomTextField::submitted, this, &LoginPage::onMainPressed);
    return form;
}

// Makes the eye button for one form without icon or tooltip; refreshVisibility supplies them,
// along with the accessible name. The field that gets it as a suffix must therefore be followed by
// a refresh before the page is shown.
QToolButton *LoginPage::buildVisibilityToggle(bool signUp)
{
    auto *toggle = new QToolButton();
    toggle->setObjectName(signUp ? QStringLiteral("signUpPasswordVisibility")
                                 : QStringLiteral("signInPasswordVisibility"));
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setIconSize(QSize(20, 20));
    // Reachable with the Tab key, while a mouse click leaves the keyboard focus in the password
    // field.
    toggle->setFocusPolicy(Qt::TabFocus);
    connect(toggle, &QToolButton::clicked, this, [this, signUp] {
        // A reference, so the flip changes the page's flag and refreshVisibility sees it.
        bool &hidden = signUp ? m_hideSignUpPassword : m_hideSignInPassword;
        hidden = !hidden;
        refreshVisibility();
    });
    return toggle;
}

// Brings the fields and the eye buttons in line with the two flags. refreshTheme calls it as well,
// because the icons are drawn in a theme colour.
void LoginPage::refreshVisibility()
{
    m_signInPassword->setObscured(m_hideSignInPassword);
    // The confirmation follows the password's own flag.
    m_signUpPassword->setObscured(m_hideSignUpPassword);
    m_signUpConfirmation->setObscured(m_hideSignUpPassword);
    const QColor muted = AppColors::textMuted();
    // The button shows what a click will do, not the present state: a hidden password has the open
    // eye and "Mostrar senha".
    for (auto [eye, hidden] : {std::pair{m_signInEye, m_hideSignInPassword}, std::pair{m_signUpEye, m_hideSignUpPassword}}) {
        eye->setIcon(AppIcons::icon(hidden ? AppIcons::eye : AppIcons::eyeOff, muted, 20));
        const QString purpose = hidden ? QStringLiteral("Mostrar senha") : QStringLiteral("Ocultar senha");
        eye->setToolTip(purpose);
        eye->setAccessibleName(purpose);
    }
}

// Derives the page's wording from m_tab, so it has to run after each change of the tab. It also
// hides the subtitle and the training button outside the sign-in tab.
void LoginPage::refreshTexts()
{
    const bool signIn = m_tab == signInTab;
    m_title->setText(signIn ? QStringLiteral("Bem vindo novamente") : QStringLiteral("Criar sua conta"));
    m_subtitle->setVisible(signIn);
    // Practice belongs with signing in; the longer sign-up card keeps to the window without it.
    m_training->setVisible(signIn);
    const QString label = signIn ? QStringLiteral("Continuar") : QStringLiteral("Criar conta");
    m_mainButton->setText(label);
    m_mainLabel->setText(label);
    static_cast<TabSwitchButton *>(m_switchButton)
        ->setParts(signIn ? QStringLiteral("Ainda não tem conta? ") : QStringLiteral("Já tem conta? "),
                   signIn ? QStringLiteral("Cadastre-se") : QStringLiteral("Entrar"));
}

// Reapplies what depends on the current colours. It can run any number of times, because it
// replaces styles and pictures and never adds widgets.
void LoginPage::refreshTheme()
{
    // The viewport and the content stay unpainted, so the background drawn by the page's own
    // paintEvent shows through around the card.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->widget()->setAutoFillBackground(false);
    // The two-argument arg call fills %1 and %2 together, and the second call then fills %3 with
    // the radius.
    m_card->setStyleSheet(QStringLiteral("QFrame#loginCard { background: %1; border: 1px solid %2; border-radius: %3px; }")
                              .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border()))
                              .arg(AppRadius::lg));

    // Chosen and cut again at each refresh, because the light and dark themes use different
    // artwork.
    m_logo->setPixmap(trimmedWordmark(AppColors::isDark() ? kWordmarkDark : kWordmark, 36));

    AppStyles::title().withPixelSize(28).applyTo(m_title);
    AppStyles::subHeader().applyTo(m_subtitle);
    // The style sheet owns text colours; the muted rule is the one that wins over it.
    m_subtitle->setProperty("muted", true);
    m_mainLabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(AppColors::onPrimary())));
    m_mainArrow->setPixmap(arrowPixmap(AppColors::onPrimary()));
    // Quiet: practice is there for whoever looks for it, not the page's call to action.
    m_training->setStyleSheet(QStringLiteral("QPushButton#loginTraining { color: %1; font-weight: 400; text-decoration: underline; }"
                                             "QPushButton#loginTraining:hover { color: %2; }")
                                  .arg(AppColors::css(AppColors::textMuted()), AppColors::css(AppColors::primary())));
    // Relies on m_brand always holding the BrandPanel made in the constructor.
    static_cast<BrandPanel *>(m_brand)->refreshColours();
    refreshVisibility();
    update();
}

// The animation's own state is the only record of a running switch, so there is no separate flag
// to keep in step.
bool LoginPage::isSwitchingTabs() const { return m_tabAnimation->state() == QAbstractAnimation::Running; }

// Ignored while a slide or a request is running: a second switch would replace the effect midway,
// and a reply should find the tab it was sent from.
void LoginPage::switchTab()
{
    if (isSwitchingTabs() || m_busy)
        return;
    // Comes first, because the layout rule, the texts and the direction of the slide below are all
    // read from m_tab.
    m_tab = m_tab == signInTab ? signUpTab : signInTab;
    fitFormsToTab();
    m_forms->setCurrentIndex(m_tab);
    refreshTexts();

    // Starts fully transparent, so the new form does not flash at full strength before the first
    // animation step. The stack owns the effect once it is set, and clearing it at the end deletes
    // it.
    auto *effect = new QGraphicsOpacityEffect(m_forms);
    effect->setOpacity(0.0);
    m_forms->setGraphicsEffect(effect);
    // At least 1 ms, so a scale that brings the duration down to zero still gives the animation a
    // real run with its finishing step.
    m_tabAnimation->setDuration(static_cast<int>(std::max<qint64>(1, Timing::scaled(kTabDuration).count())));
    m_tabAnimation->start();
}

// A stacked widget is as tall as its tallest page, but a page whose vertical policy is Ignored
// adds no height. Has to run after m_tab changes.
void LoginPage::fitFormsToTab()
{
    // Only the current form takes room, so the card fits the shorter sign-in form.
    m_signInForm->setSizePolicy(QSizePolicy::Preferred, m_tab == signInTab ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_signUpForm->setSizePolicy(QSizePolicy::Preferred, m_tab == signUpTab ? QSizePolicy::Preferred : QSizePolicy::Ignored);
}

void LoginPage::onMainPressed()
{
    // A press while the forms slide would validate a form that is half on screen.
    if (isSwitchingTabs() || m_busy)
        return;
    // The hidden form is left out, so empty sign-up fields never stop a sign-in.
    QWidget *form = m_forms->currentWidget();
    if (!FormField::validateAll(form))
        return;
    // Runs the fields' save callbacks, which fill m_email and m_password or m_newUser. It comes
    // after validation, so rejected text does not reach them.
    FormField::saveAll(form);

    // Set before the coroutine starts, so a second press cannot send the same form twice.
    setBusy(true);
    QPointer<LoginPage> self(this);
    // Takes copies as parameters, which live in the coroutine's frame. Captures would be gone
    // after the first wait, and members of the page may be gone as well.
    auto run = [](QPointer<LoginPage> page, Tab tab, QString email, QString password, User user) -> QCoro::Task<> {
        const auto controller = ControllersManager::shared<UserController>();
        bool signedIn = false;
        // Uses the tab as it was at the press. Both sets of data are passed in, and only the one
        // for this tab is read.
        if (tab == signInTab)
            signedIn = co_await controller->doLogin(std::move(email), std::move(password));
        else
            signedIn = co_await controller->doRegister(std::move(user));
        // The page may have been closed while the reply was on its way; there is then nothing to
        // update and no page to move on from.
        if (!page)
            co_return;
        // Cleared before the outcome is looked at, so a refused sign-in leaves the page ready for
        // another try. It also has to come before the navigation, which replaces the page stack.
        page->setBusy(false);
        if (signedIn)
            PageRoutes::replaceAllWith(PageRoutes::home());
    };
    runDetached(run(self, m_tab, m_email, m_password, m_newUser), QStringLiteral("entrar"));
}

void LoginPage::onForgotPassword()
{
    if (m_busy)
        return;
    // Pushed on top of this page, so going back returns to it. Without a navigator the click has
    // no effect.
    if (auto *navigator = Navigator::instance())
        navigator->push(PageRoutes::passwordReset());
}

void LoginPage::onTraining()
{
    // Training is not started while a sign-in is under way, since its reply could replace the
    // pages in the middle of it.
    if (m_busy)
        return;
    runDetached(TrainingFlow::start(), QStringLiteral("treino"));
}

// Tries to resume the saved session right after the page opens. A refusal is not shown by this
// method; the form simply becomes usable again.
void LoginPage::onStarted()
{
    // Without a stored token no request is made, and the page waits for the user.
    if (!device().value().token)
        return;
    // Keeps the buttons from starting a typed sign-in alongside the one by token.
    setBusy(true);
    QPointer<LoginPage> self(this);
    auto run = [](QPointer<LoginPage> page) -> QCoro::Task<> {
        const auto controller = ControllersManager::shared<UserController>();
        const bool signedIn = co_await controller->doLoginToken();
        // The same rule as in onMainPressed: after the wait, the page is used only if it still
        // exists.
        if (!page)
            co_return;
        page->setBusy(false);
        if (signedIn)
            PageRoutes::replaceAllWith(PageRoutes::home());
    };
    runDetached(run(self), QStringLiteral("entrar com token"));
}

// Sets just the flag and disables no widget. The page's action handlers test it themselves, so a
// new action has to do the same.
void LoginPage::setBusy(bool busy) { m_busy = busy; }

void LoginPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The card is as wide as the page allows, up to its maximum; the brand panel needs room.
    const int cardWidth = std::min(kCardMaxWidth, width() - 48);
    // The 48 taken off above are the content's left and right margins of 24. The panel therefore
    // appears from a page width of 828 on, where the card reaches 780.
    m_brand->setVisible(cardWidth >= kBrandMinCardWidth);
    // A page narrower than its margins would give a negative width: 30 pixels make -18, which is
    // raised to 0.
    m_card->setFixedWidth(std::max(cardWidth, 0));
}

// Fills the whole page; the scroll area above it is transparent, so this is the background seen
// around the card.
void LoginPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppColors::background());
}

void LoginPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The theme builder swaps the application palette when the brightness changes.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) {
        // refreshTheme sets style sheets, which can raise palette changes of their own. The flag
        // stops those from calling it again from within itself.
        if (!m_refreshingTheme) {
            m_refreshingTheme = true;
            refreshTheme();
            m_refreshingTheme = false;
        }
    }
}
