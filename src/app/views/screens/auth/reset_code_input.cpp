/*
 * Six one-digit line edits act as a single code field. What the user types is spread or moved
 * along the boxes and ends in scheduleReport, which restarts a single-shot timer; codeEntered goes
 * out if six digits are still there when it fires. The paste button takes the same route with
 * digits found on the clipboard, while setCode and clear by themselves report nothing. The boxes
 * are the only store of the code.
 */
#include "reset_code_input.h"

#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_radius.h"
#include "helpers/app_styles.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
const QRegularExpression kResetCodeSixDigits(QStringLiteral("^[0-9]{6}$"));
}

ResetCodeInput::ResetCodeInput(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("resetCodeInput"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    row->addStretch(1);
    for (int i = 0; i < kLength; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("resetCodeBox%1").arg(i));
        box->setFixedSize(52, 60);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(AppStyles::font(22, QFont::DemiBold));
        box->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
        // Six, not one: a whole code pasted into any box is spread over the boxes.
        box->setMaxLength(kLength);
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), box));
        box->setAccessibleName(QStringLiteral("Dígito %1 do código").arg(i + 1));
        box->installEventFilter(this);
        // textEdited fires for user edits but not for setText or clear, so the handlers can
        // rewrite boxes without calling themselves again.
        connect(box, &QLineEdit::textEdited, this, [this, i] { onBoxEdited(i); });
        m_boxes << box;
        row->addWidget(box);
    }
    row->addStretch(1);
    column->addLayout(row);

    m_paste = new QPushButton(this);
    m_paste->setObjectName(QStringLiteral("resetCodePaste"));
    m_paste->setProperty("variant", QStringLiteral("text"));
    m_paste->setCursor(Qt::PointingHandCursor);
    m_paste->setAccessibleName(QStringLiteral("Colar código")); // until a code is offered
    m_paste->hide();
    connect(m_paste, &QPushButton::clicked, this, [this] {
        // Copied first, because showOffer empties m_offered. The report is requested here since
        // setCode raises no textEdited.
        const QString digits = m_offered;
        showOffer(QString());
        setCode(digits);
        scheduleReport();
    });
    column->addWidget(m_paste, 0, Qt::AlignHCenter);

    m_report.setSingleShot(true);
    connect(&m_report, &QTimer::timeout, this, [this] {
        if (code().size() == kLength)
            emit codeEntered(code());
    });

    // Registered only while the input exists: the connection goes with it.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            checkClipboard();
    });
    // Both calls need the boxes and the paste button built above. The clipboard may already hold a
    // code at this point.
    refreshStyle();
    checkClipboard();
}

// Empty boxes add nothing, so the length counts digits but not their places: with box 0 empty and
// the others filled it is 5.
QString ResetCodeInput::code() const
{
    QString out;
    for (auto *box : m_boxes)
        out += box->text();
    return out;
}

// Missing digits empty the remaining boxes and surplus ones are ignored. "123" fills boxes 0 to 2
// and focuses box 3; six digits focus box 5.
void ResetCodeInput::setCode(const QString &digits)
{
    for (int i = 0; i < kLength; ++i)
        m_boxes[i]->setText(i < digits.size() ? QString(digits.at(i)) : QString());
    m_boxes[std::min<int>(static_cast<int>(digits.size()), kLength - 1)]->setFocus();
}

void ResetCodeInput::clear()
{
    m_report.stop();
    for (auto *box : m_boxes)
        box->clear();
    m_boxes.first()->setFocus();
}

// The flag stays until the caller passes false; editing or clearing the boxes does not lift it.
void ResetCodeInput::setError(bool error)
{
    if (m_error == error)
        return;
    m_error = error;
    refreshStyle();
}

QString ResetCodeInput::codeFromClipboardText(const QString &text)
{
    const QString trimmed = text.trimmed();
    return kResetCodeSixDigits.match(trimmed).hasMatch() ? trimmed : QString();
}

void ResetCodeInput::checkClipboard()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QString digits = clipboard ? codeFromClipboardText(clipboard->text()) : QString();
    // A code already in the boxes is not offered again. Clipboard text that is not a code gives an
    // empty string, which also withdraws an earlier offer.
    showOffer(digits == code() ? QString() : digits);
}

void ResetCodeInput::showOffer(const QString &digits)
{
    m_offered = digits;
    m_paste->setVisible(!digits.isEmpty());
    if (digits.isEmpty())
        return;
    m_paste->setText(QStringLiteral("Colar ") + digits);
    m_paste->setAccessibleName(QStringLiteral("Colar ") + digits);
    m_paste->setIcon(AppIcons::icon(AppIcons::paste, AppColors::primary(), 18));
}

void ResetCodeInput::onBoxEdited(int index)
{
    QLineEdit *box = m_boxes[index];
    const QString typed = box->text();
    if (typed.size() > 1) {
        // Two characters: a digit typed over the one already there. More: a pasted run.
        if (typed.size() == 2) {
            box->setText(typed.right(1));
            if (index + 1 < kLength)
                m_boxes[index + 1]->setFocus();
        } else {
            distribute(index, typed);
        }
    } else if (typed.size() == 1 && index + 1 < kLength) {
        m_boxes[index + 1]->setFocus();
    }
    scheduleReport();
}

// Each box gets one digit, so the run sitting in the starting box is replaced by its first digit.
// From box 4, "123456" puts 1 and 2 in boxes 4 and 5 and drops the rest; from box 1, "123" leaves
// the focus on box 4.
void ResetCodeInput::distribute(int from, const QString &digits)
{
    int at = from;
    for (const QChar c : digits) {
        if (at >= kLength)
            break;
        m_boxes[at++]->setText(QString(c));
    }
    m_boxes[std::min(at, kLength - 1)]->setFocus();
}

void ResetCodeInput::scheduleReport()
{
    // Typing again before the report goes out takes it back.
    m_report.stop();
    if (code().size() == kLength)
        m_report.start(Timing::scaled(300ms));
}

bool ResetCodeInput::eventFilter(QObject *watched, QEvent *event)
{
    const int index = static_cast<int>(m_boxes.indexOf(static_cast<QLineEdit *>(watched)));
    if (index >= 0 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // In an empty box Backspace has nothing to remove, so it deletes the previous digit and
        // moves there. A filled box keeps the line edit's own handling.
        if (key->key() == Qt::Key_Backspace && m_boxes[index]->text().isEmpty() && index > 0) {
            m_boxes[index - 1]->clear();
            m_boxes[index - 1]->setFocus();
            scheduleReport();
            return true;
        }
        if (key->key() == Qt::Key_Left && index > 0) {
            m_boxes[index - 1]->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_Right && index + 1 < kLength) {
            m_boxes[index + 1]->setFocus();
            return true;
        }
    }
    // The border depends on focus, so gaining and losing it both restyle. The event still goes on
    // to the box.
    if (index >= 0 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        refreshStyle();
    return QWidget::eventFilter(watched, event);
}

void ResetCodeInput::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        refreshStyle();
}

void ResetCodeInput::refreshStyle()
{
    for (auto *box : m_boxes) {
        QString border = QStringLiteral("1px solid ") + AppColors::css(AppColors::outline());
        // An error wins over focus, so the focused box looks like the others while it is set.
        if (m_error)
            border = QStringLiteral("2px solid ") + AppColors::css(AppColors::danger());
        else if (box->hasFocus())
            border = QStringLiteral("2px solid ") + AppColors::css(AppColors::primary());
        // The fill of every other field; input() is the text colour.
        box->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: %3; border-radius: %4px; }")
                               .arg(AppColors::css(AppColors::surfaceVariant()), AppColors::css(AppColors::input()), border)
                               .arg(AppRadius::md));
    }
}
