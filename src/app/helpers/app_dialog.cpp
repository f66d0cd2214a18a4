/*
 * Draws one dialog as a child widget laid over the root and sees it through from layout to result.
 * The constructor chooses between a centred card and a bottom sheet and stacks a title row over a
 * scroll area; present() then sizes it through place(), shows it, moves the focus in and starts
 * the animations. From then on an event filter runs place() again when the root is resized or the
 * content wants another size. closeWith() stores a value and accepts, while reject() leaves the
 * value null; both end in QDialog's finished signal.
 */
#include "app_dialog.h"

#include "app_colors.h"
#include "app_icons.h"
#include "app_radius.h"
#include "core/timing.h"
#include "elided_text.h"
#include "focus_chain.h"
#include "overlay_host.h"

#include <QApplication>
#include <QFontMetricsF>
#include <cmath>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
constexpr int kSheetBelow = 600;
constexpr int kSheetRadius = 20;
constexpr int kSpacer = 32;
constexpr int kMargin = 16;

// A label that keeps its text to two lines, with an ellipsis, at whatever width it gets.
class TitleLabel : public QLabel
{
public:
    TitleLabel(const QString &text, QWidget *parent) : QLabel(parent), m_full(text)
    {
        setObjectName(QStringLiteral("dialogTitle"));
        setWordWrap(true);
        setText(text);
    }
    QString fullText() const { return m_full; }
    // Beside an icon the title sits between stretches: it asks for one line, not a wrapped guess.
    void setAsksForOneLine(bool one) { m_oneLine = one; updateGeometry(); }
    // Measures m_full, since the label's own text may already be elided. Rounding up and adding 2
    // pixels keeps a fraction from pushing the last word to a new line: an advance of 100.3 asks
    // for 103.
    QSize sizeHint() const override
    {
        if (!m_oneLine)
            return QLabel::sizeHint();
        const int w = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_full))) + 2;
        return QSize(w, heightForWidth(w));
    }

protected:
    // Elides from m_full at each new width, so a title cut in a narrow card gets its words back
    // when the card widens.
    void resizeEvent(QResizeEvent *event) override
    {
        setText(ElidedText::elide(m_full, font(), width(), 2));
        QLabel::resizeEvent(event);
    }

private:
    QString m_full;
    bool m_oneLine = false;
};
} // namespace

// The content, which may be null, joins the dialog's widget tree through the holder's layout and
// is deleted with it. m_sheet is settled here from the root's width: a later resize changes the
// geometry but not the shape.
AppDialog::AppDialog(QWidget *root, QWidget *content, const QString &title, const AlertDialogOptions &options)
    : QDialog(root), m_options(options), m_content(content)
{
    // Replaces the window flags QDialog sets, which keeps the dialog an ordinary child inside
    // root.
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("appDialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    OverlayHost::mark(this, OverlayHost::Layer::dialog);
    m_sheet = options.responsive && root->width() < kSheetBelow;
    setProperty("sheet", m_sheet);
    setAccessibleName(title);

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("dialogCard"));
    const QString surface = AppColors::css(AppColors::surface());
    m_card->setStyleSheet(m_sheet ? QStringLiteral("QFrame#dialogCard { background: %1; border-top-left-radius: %2px; "
                                                   "border-top-right-radius: %2px; }")
                                        .arg(surface)
                                        .arg(kSheetRadius)
                                  : QStringLiteral("QFrame#dialogCard { background: %1; border-radius: %2px; }")
                                        .arg(surface)
                                        .arg(AppRadius::md));

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, m_sheet ? 10 : 20, 0, 0);
    column->setSpacing(0);
    if (m_sheet) {
        auto *handle = new QFrame(m_card);
        handle->setObjectName(QStringLiteral("dialogHandle"));
        handle->setFixedSize(40, 4);
        handle->setStyleSheet(
            QStringLiteral("background: %1; border-radius: 2px;").arg(AppColors::css(AppColors::border())));
        column->addWidget(handle, 0, Qt::AlignHCenter);
        column->addSpacing(8);
    }
    m_titleRow = buildTitleRow(title, options.titleStyle.value_or(AppStyles::header()));
    column->addWidget(m_titleRow);

    m_scroll = new QScrollArea(m_card);
    m_scroll->setObjectName(QStringLiteral("dialogScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control, not to the frame
    auto *holder = new QWidget();
    holder->setObjectName(QStringLiteral("dialogContent"));
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(kMargin, 12, kMargin, 20);
    if (content)
        holderLayout->addWidget(content);
    holderLayout->addStretch(1); // short content sits at the top of a tall sheet
    m_scroll->setWidget(holder);
    // Content that grows after it shows (a field's message) resizes the card instead of scrolling.
    holder->installEventFilter(this);
    m_scroll->viewport()->setAutoFillBackground(false);
    holder->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    // Comes last because eventFilter() reads m_scroll, which has to exist before the root's events
    // arrive.
    root->installEventFilter(this);
}

// Creates the label and the optional close button and icon first, then arranges them in one of
// three ways: left-aligned in a sheet, centred as a pair with an icon, or centred alone.
QWidget *AppDialog::buildTitleRow(const QString &title, const TextStyle &style)
{
    auto *row = new QWidget(m_card);
    row->setObjectName(QStringLiteral("dialogTitleRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(kMargin, 0, kMargin, 0);
    layout->setSpacing(8);

    auto *label = new TitleLabel(title, row);
    style.applyTo(label);
    label->setVisible(!title.isEmpty());

    QToolButton *close = nullptr;
    if (m_options.showCloseButton) {
        close = new QToolButton(row);
        close->setObjectName(QStringLiteral("dialogClose"));
        close->setProperty("round", true);
        close->setFixedSize(kSpacer, kSpacer);
        close->setIcon(AppIcons::icon(AppIcons::close, AppColors::textMuted(), 18));
        close->setIconSize(QSize(18, 18));
        close->setToolTip(QStringLiteral("Fechar"));
        close->setAccessibleName(QStringLiteral("Fechar"));
        close->setCursor(Qt::PointingHandCursor);
        // As the behaviour asks: the button closes the topmost dialog of the window.
        connect(close, &QToolButton::clicked, this, [this] { AppDialogs::closeTopmost(this); });
    }

    QLabel *icon = nullptr;
    if (!m_options.titleIcon.isNull()) {
        icon = new QLabel(row);
        icon->setObjectName(QStringLiteral("dialogTitleIcon"));
        icon->setPixmap(m_options.titleIcon);
        icon->setToolTip(m_options.titleIconName);
        icon->setAccessibleName(m_options.titleIconName);
    }

    if (m_sheet) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (icon)
            layout->addWidget(icon, 0, Qt::AlignVCenter);
        layout->addWidget(label, 1);
        if (close)
            layout->addWidget(close, 0, Qt::AlignTop);
    } else if (icon) {
        // The mark and the title centred together; the title still elides when the card is narrow.
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setAsksForOneLine(true);
        // Blank space as wide as the close button on the other side; without it the pair would sit
        // left of the centre.
        layout->addSpacing(kSpacer);
        layout->addStretch(1);
        layout->addWidget(icon, 0, Qt::AlignVCenter);
        layout->addWidget(label, 0);
        layout->addStretch(1);
        if (close)
            layout->addWidget(close, 0, Qt::AlignTop);
        else
            layout->addSpacing(kSpacer);
    } else {
        label->setAlignment(Qt::AlignCenter);
        layout->addSpacing(kSpacer);
        layout->addWidget(label, 1);
        if (close)
            layout->addWidget(close, 0, Qt::AlignTop);
        else
            layout->addSpacing(kSpacer);
    }
    return row;
}

QWidget *AppDialog::card() const { return m_card; }

// Looks at direct children and skips hidden dialogs, so one that has finished but still waits for
// deletion is not counted. The last entry is the topmost, as raise() moves a widget to the end of
// its parent's children.
QList<AppDialog *> AppDialog::openOn(QWidget *root)
{
    QList<AppDialog *> out;
    if (!root)
        return out;
    for (QObject *child : root->children()) {
        auto *dialog = qobject_cast<AppDialog *>(child);
        if (dialog && dialog->isVisible())
            out.append(dialog);
    }
    return out;
}

void AppDialog::present()
{
    // Goes before show() and before the rise animation, which reads the card's final position.
    place();
    show();
    OverlayHost::restack(parentWidget());
    raise();
    OverlayHost::restack(parentWidget());
    // The keyboard moves into the dialog and comes back where it was when the dialog goes.
    m_returnFocus = QApplication::focusWidget();
    connect(this, &QDialog::finished, this, [this] {
        if (m_returnFocus && m_returnFocus->isVisible())
            m_returnFocus->setFocus(Qt::OtherFocusReason);
    });
    // The content first: a form's first field, or "Cancelar" of a confirmation.
    if (!FocusChain::focusFirst(m_scroll) && !FocusChain::focusFirst(m_card))
        setFocus(Qt::OtherFocusReason);

    // A short fade of backdrop and card together; a sheet also rises from the bottom edge.
    auto *effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.0);
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(static_cast<int>(Timing::scaled(160ms).count()));
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Removing the effect also deletes it, and later repaints no longer take the detour through an
    // offscreen image.
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    if (m_sheet) {
        auto *rise = new QPropertyAnimation(m_card, "pos", this);
        rise->setDuration(static_cast<int>(Timing::scaled(220ms).count()));
        // Starts just below the window and ends where place() put the card: in a root 800 high,
        // from y = 800 up to 40.
        rise->setStartValue(QPoint(m_card->x(), height()));
        rise->setEndValue(m_card->pos());
        rise->setEasingCurve(QEasingCurve::OutCubic);
        rise->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void AppDialog::place()
{
    QWidget *root = parentWidget();
    setGeometry(root->rect());
    const int W = root->width();
    const int H = root->height();
    if (m_sheet) {
        const int h = qRound(H * 0.95);
        m_card->setGeometry(0, H - h, W, h);
        return;
    }
    // At least 40 pixels stay free on each side. With maxWidth 480, a root 1000 wide gives limits
    // of 320 and 480; one 360 wide gives 280 for both, since std::clamp needs a minimum no greater
    // than the maximum.
    const int maxW = std::max(0, std::min(m_options.maxWidth, W - 80));
    const int minW = std::min(maxW, 320);
    // Content that asks to expand gets the widest card allowed; other content its own width.
    int hint = m_content ? m_content->sizeHint().width() + 2 * kMargin : minW;
    if (m_content && (m_content->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag))
        hint = maxW;
    const int w = std::clamp(hint, minW, maxW);
    // Height: what the title and the content need at that width, up to the window minus a margin.
    m_card->setFixedWidth(w);
    // Wrapped text grows taller in a narrower card, so widgets that support it are asked for their
    // height at w, the others for their plain hint.
    const auto heightAt = [w](QWidget *widget) {
        return widget->hasHeightForWidth() ? widget->heightForWidth(w) : widget->sizeHint().height();
    };
    int needed = m_card->layout()->contentsMargins().top() + heightAt(m_titleRow);
    if (QWidget *inner = m_scroll->widget())
        needed += heightAt(inner);
    // With H = 700 the limit is 620, or 350 when maxHeightShare is 0.5; taller content scrolls. In
    // a very low window, such as H = 120, the limit of 40 is lifted to 80 to keep the clamp valid.
    const int tallest = m_options.maxHeightShare > 0 ? std::min(H - 80, int(H * m_options.maxHeightShare)) : H - 80;
    m_card->setFixedHeight(std::clamp(needed, 80, std::max(80, tallest)));
    m_card->move((W - w) / 2, (H - m_card->height()) / 2);
}

// The value is stored before accept(), because accept() emits finished at once and the listener
// reads value() from there.
void AppDialog::closeWith(const QVariant &value)
{
    m_value = value;
    accept();
}

void AppDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, AppColors::isDark() ? 150 : 110));
}

// Presses on the card that no child handled also arrive here, hence the geometry test. Accepting
// each press keeps it from travelling on to the page behind.
void AppDialog::mousePressEvent(QMouseEvent *event)
{
    if (!m_card->geometry().contains(event->position().toPoint()) && m_options.dismissible)
        reject();
    event->accept();
}

// Escape is consumed even when the dialog may not be dismissed, as QDialog's own handler would
// reject it. Other keys go on to QDialog, where Enter clicks the default button.
void AppDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (m_options.dismissible || m_options.showCloseButton)
            reject();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool AppDialog::focusNextPrevChild(bool next)
{
    // Tab cycles through the dialog only; the page behind is out of reach while it is open.
    FocusChain::move(m_card, next);
    return true;
}

bool AppDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The holder has not handled its layout request yet, so place() waits for the event loop and
    // measures the settled size. Requests before the dialog is visible are ignored, since
    // present() places it anyway.
    if (watched == m_scroll->widget() && event->type() == QEvent::LayoutRequest && isVisible())
        QMetaObject::invokeMethod(this, [this] { place(); }, Qt::QueuedConnection);
    return QDialog::eventFilter(watched, event);
}
