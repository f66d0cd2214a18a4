#include "ifood_auth_panel.h"
#include "core/run_detached.h"

#include "core/timing.h"
#include "helpers/abrir_url.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"
#include "helpers/app_toasts.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_text_field.h"

#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
// The wait before the second part appears. It goes through Timing::scaled when the timer starts,
// so the real wait is whatever that returns for 5 s.
constexpr auto kSecondStepDelay = 5s;

QFrame *ifoodRule(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(AppColors::css(AppColors::border())));
    return line;
}

QLabel *ifoodCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    AppStyles::subHeader().applyTo(label);
    return label;
}
} // namespace

// The base class is constructed first and stores the provider, so authText() can already be used
// to fill these two const members. Both are "" when the connection has no such entry.
IfoodAuthPanel::IfoodAuthPanel(const Provider &provider, OnDone onDone, QWidget *parent)
    : ProviderAuthPanel(provider, std::move(onDone), parent), m_activationCode(authText("code")),
      m_activationUrl(authText("url"))
{
    column()->addWidget(ifoodCaption(
        QStringLiteral("Acesse a URL abaixo para ativar a sua integração no IFood, em seguide copie o código de ativação "
                       "retornado no IFood e cole no campo abaixo."),
        this));

    auto *linkRow = new QHBoxLayout();
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->setSpacing(12);
    // Built before the address so the dialog's first stop is the button that does the job, not
    // the address to read.
    auto *open = new CustomButton(QStringLiteral("Abrir IFood"), this);
    open->setObjectName(QStringLiteral("ifoodOpenButton"));
    open->setIconShape(AppIcons::openInNew);
    open->setButtonWidth(200);
    open->setOnPressed([this] { openActivationLink(); });
    auto *url = new CustomTextField(this);
    url->setObjectName(QStringLiteral("ifoodActivationUrl"));
    url->setText(m_activationUrl);
    url->setReadOnly(true);
    url->setAccessibleLabel(QStringLiteral("Endereço de ativação"));
    // Setting text leaves a line edit's cursor at the end, which scrolls a long address to its
    // tail. Moving it to 0 shows the start.
    url->lineEdit()->setCursorPosition(0);
    // The stretch of 1 gives the address all the width that the 200 px button and the spacing
    // leave free.
    linkRow->addWidget(url, 1, Qt::AlignTop);
    linkRow->addWidget(open, 0, Qt::AlignTop);
    column()->addLayout(linkRow);

    auto *orRow = new QHBoxLayout();
    orRow->setContentsMargins(0, 0, 0, 0);
    orRow->setSpacing(12);
    orRow->addWidget(ifoodRule(this), 1, Qt::AlignVCenter);
    auto *orLabel = new QLabel(QStringLiteral("OU"), this);
    orLabel->setObjectName(QStringLiteral("ifoodOr"));
    AppStyles::itemLabel().withColor(AppColors::textMuted()).applyTo(orLabel);
    orRow->addWidget(orLabel);
    orRow->addWidget(ifoodRule(this), 1, Qt::AlignVCenter);
    column()->addLayout(orRow);

    column()->addWidget(buildCodeBox());

    // Hidden explicitly, so showing the panel does not reveal it along with the other children. It
    // stays hidden until showSecondStep() calls show() on it.
    m_secondStep = buildSecondStep();
    m_secondStep->hide();
    column()->addWidget(m_secondStep);

    // One shot, owned by the panel: it dies with the panel, so a closed dialog leaves no timer.
    m_secondStepTimer = new QTimer(this);
    m_secondStepTimer->setObjectName(QStringLiteral("ifoodSecondStepTimer"));
    m_secondStepTimer->setSingleShot(true);
    connect(m_secondStepTimer, &QTimer::timeout, this, &IfoodAuthPanel::showSecondStep);
}

QWidget *IfoodAuthPanel::buildCodeBox()
{
    auto *box = new QFrame(this);
    box->setObjectName(QStringLiteral("ifoodCodeBox"));
    // The rule is tied to the object name because QLabel derives from QFrame: a plain QFrame
    // selector would also draw the border and background around the labels inside the box.
    box->setStyleSheet(QStringLiteral("QFrame#ifoodCodeBox { background: %1; border: 1px solid %2; border-radius: %3px; }")
                           .arg(AppColors::css(AppColors::surfaceVariant()), AppColors::css(AppColors::border()))
                           .arg(AppRadius::md));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 14, 16, 10);
    layout->setSpacing(4);

    auto *caption = new QLabel(QStringLiteral("Código de Ativação"), box);
    caption->setAlignment(Qt::AlignCenter);
    AppStyles::caption().withColor(AppColors::textMuted()).applyTo(caption);
    layout->addWidget(caption);

    auto *code = new QLabel(m_activationCode, box);
    code->setObjectName(QStringLiteral("ifoodActivationCode"));
    code->setAlignment(Qt::AlignCenter);
    code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // This is a local copy of the style, so the extra 2 px between characters applies to this
    // label and not to other users of bignum(). The spacing has to be set before applyTo().
    TextStyle digits = AppStyles::bignum();
    digits.font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    digits.applyTo(code);
    code->setAccessibleName(QStringLiteral("Código de Ativação ") + m_activationCode);
    layout->addWidget(code);

    auto *copy = linkButton(QStringLiteral("COPIAR"), AppIcons::copy, box);
    copy->setObjectName(QStringLiteral("ifoodCopyButton"));
    copy->setAccessibleName(QStringLiteral("Copiar código de ativação"));
    connect(copy, &QPushButton::clicked, this, &IfoodAuthPanel::copyActivationCode);
    layout->addWidget(copy, 0, Qt::AlignHCenter);
    return box;
}

// Builds the part that takes the authorisation code and returns it for the constructor to hide. It
// also sets m_authorizationCode, which showSecondStep(), pasteAuthorizationCode() and
// eventFilter() use without a null check.
QWidget *IfoodAuthPanel::buildSecondStep()
{
    auto *step = new QWidget(this);
    step->setObjectName(QStringLiteral("ifoodSecondStep"));
    auto *layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(ifoodRule(step));

    auto *caption = ifoodCaption(QStringLiteral("Informe o código de autorização gerado no IFood"), step);
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);

    m_authorizationCode = addField(layout, QStringLiteral("Código de autorização"), QStringLiteral("ifoodAuthorizationCode"),
                                   AppValidator::requiredRule());
    m_authorizationCode->setMaxLength(kAuthorizationCodeLength);
    m_authorizationCode->setHint(QStringLiteral("Cole aqui o código do IFood"));
    // Installed after m_authorizationCode is assigned, since eventFilter() dereferences that
    // pointer on each event it receives.
    m_authorizationCode->lineEdit()->installEventFilter(this);
    auto *paste = new QToolButton();
    paste->setObjectName(QStringLiteral("ifoodPasteButton"));
    paste->setCursor(Qt::PointingHandCursor);
    paste->setIcon(AppIcons::icon(AppIcons::paste, AppColors::textMuted(), 20));
    paste->setIconSize(QSize(20, 20));
    // With Tab focus, the button can be reached from the keyboard, while a mouse click on it does
    // not take the focus away from the field.
    paste->setFocusPolicy(Qt::TabFocus);
    paste->setToolTip(QStringLiteral("Colar"));
    paste->setAccessibleName(QStringLiteral("Colar"));
    connect(paste, &QToolButton::clicked, this, &IfoodAuthPanel::pasteAuthorizationCode);
    m_authorizationCode->setSuffix(paste);

    // Shared by the field's submitted signal and the "Concluir" button, so both run the same
    // check. The value is a bare JSON string, not an object with a key as in the Mais Delivery and
    // UaiRango panels. Blanks around the code are dropped: " AB12 " is handed on as "AB12".
    const auto confirm = [this] {
        submit(m_secondStep, [this] { return Json(JsonRead::toStd(m_authorizationCode->text().trimmed())); });
    };
    connect(m_authorizationCode, &CustomTextField::submitted, this, confirm);
    layout->addWidget(actionRow(QStringLiteral("Concluir"), confirm, step));
    return step;
}

// Starts the wait for the second part. A panel can be shown several times, for example when a
// minimised window is restored, so a running timer is left alone instead of starting again from
// zero, and nothing starts once the second part has been revealed.
void IfoodAuthPanel::showEvent(QShowEvent *event)
{
    ProviderAuthPanel::showEvent(event);
    if (!m_secondStepShown && !m_secondStepTimer->isActive())
        m_secondStepTimer->start(Timing::scaled(kSecondStepDelay));
}

// Stopping the timer here pairs with showEvent(): if the panel is shown again before the second
// part appeared, the full wait starts over.
void IfoodAuthPanel::hideEvent(QHideEvent *event)
{
    ProviderAuthPanel::hideEvent(event);
    // A minimised window hides its widgets too (spontaneously); only a real close cancels the wait.
    if (!event->spontaneous())
        m_secondStepTimer->stop();
}

// Runs on the timer's timeout. The flag is never reset, so the second part stays on screen for the
// rest of the panel's life and later show events do not start the timer again. The focus moves to
// the field so that the code can be typed or pasted at once.
void IfoodAuthPanel::showSecondStep()
{
    m_secondStepShown = true;
    m_secondStep->show();
    m_authorizationCode->setFocus(Qt::OtherFocusReason);
}

void IfoodAuthPanel::openActivationLink()
{
    // Only an http(s) address leaves the program, whatever the connection carries.
    runDetached([](QUrl url) -> QCoro::Task<> {
        if (!co_await tentarAbrirUrl(std::move(url)))
            AppToasts::error(QStringLiteral("Não foi possível abrir o link"), {}, QStringLiteral("open_activation_link"));
    }(QUrl(m_activationUrl)), QStringLiteral("abrir link de ativação do iFood"));
}

void IfoodAuthPanel::copyActivationCode()
{
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_activationCode);
    AppToasts::success(QStringLiteral("Código copiado!"), {}, QStringLiteral("copy_activation_code"));
}

// Replaces the field's whole text with the clipboard's. Trimming comes before the cut so that
// blanks do not use up places: "  ABCDEFGH-12345 " becomes the 14 characters "ABCDEFGH-12345" and
// is then cut to "ABCDEFGH-123". Cutting first would lose two more characters of the code.
void IfoodAuthPanel::pasteAuthorizationCode()
{
    auto *clipboard = QGuiApplication::clipboard();
    const QString pasted = clipboard ? clipboard->text().trimmed() : QString();
    // With an empty or all-blank clipboard the field keeps what it had instead of being cleared.
    if (pasted.isEmpty())
        return;
    // The field's limit holds for a paste too: whatever the clipboard held, at most 12 characters.
    m_authorizationCode->setText(pasted.left(kAuthorizationCodeLength));
    m_authorizationCode->lineEdit()->setFocus(Qt::OtherFocusReason);
}

// Sees the events of the authorisation field's inner line edit, where buildSecondStep() installed
// it. Events other than the paste shortcut go on to the base class.
bool IfoodAuthPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl+V in the field pastes the same way as the button, minus the replacing: the code's
    // surrounding blanks go before the field's limit cuts it.
    if (watched == m_authorizationCode->lineEdit() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
        auto *clipboard = QGuiApplication::clipboard();
        // insert() works at the cursor and replaces the selection, so text already typed around it
        // is kept. The read-only check is needed because insert() is a programmatic edit, which
        // QLineEdit does not block in that state.
        if (clipboard && !m_authorizationCode->isReadOnly())
            m_authorizationCode->lineEdit()->insert(clipboard->text().trimmed());
        // Returning true consumes the key press. Otherwise the line edit would run its own paste
        // as well and the code would go in twice.
        return true;
    }
    return ProviderAuthPanel::eventFilter(watched, event);
}
