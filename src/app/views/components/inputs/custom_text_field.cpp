/*
 * Shows one text value in a framed row holding a lock, an optional prefix, the editor and an
 * optional suffix. It starts with a single-line editor and can switch once to a multi-line one;
 * m_line then stays alive but hidden, and editor() and text() pick the one in use. Edits in either
 * editor reach onEdited(), which cuts multi-line text that is too long, refreshes a shown error
 * and the width, and then emits textChanged. validate() and save() pass the current text to the
 * stored rule and action.
 */
#include "custom_text_field.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QValidator>

namespace {
constexpr int kFieldHeight = 48;

// Runs the field's masks one after the other, as a single validator for the line edit.
class MaskChain : public QValidator
{
public:
    using QValidator::QValidator;
    // Owned through the parent that addMask() sets, not by this list.
    QList<QValidator *> masks;
    State validate(QString &input, int &pos) const override
    {
        State state = Acceptable;
        // Input and pos go by reference, so what one mask rewrites is what the next one checks:
        // the order of addMask() calls matters.
        for (QValidator *mask : masks) {
            // The states rise from Invalid through Intermediate to Acceptable, so the minimum
            // keeps the weakest answer: Intermediate from one mask and Acceptable from the next
            // gives Intermediate.
            state = std::min(state, mask->validate(input, pos));
            if (state == Invalid)
                return Invalid;
        }
        return state;
    }
};
} // namespace

CustomTextField::CustomTextField(QWidget *parent) : FormField(parent)
{
    setObjectName(QStringLiteral("customTextField"));
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("fieldFrame"));
    m_frame->setMinimumHeight(kFieldHeight);
    m_row = new QHBoxLayout(m_frame);
    m_row->setContentsMargins(14, 0, 10, 0);
    m_row->setSpacing(8);

    m_lock = new QLabel(m_frame);
    m_lock->setObjectName(QStringLiteral("fieldLock"));
    m_lock->setFixedSize(20, 20);
    m_lock->hide();
    // The lock stays at index 0 even while hidden; setPrefix() relies on this when it inserts at
    // index 1, between lock and editor.
    m_row->addWidget(m_lock);

    m_line = new QLineEdit(m_frame);
    m_line->setObjectName(QStringLiteral("fieldEdit"));
    m_line->setFrame(false);
    m_line->setMinimumHeight(kFieldHeight - 2);
    m_line->installEventFilter(this);
    m_row->addWidget(m_line, 1);
    connect(m_line, &QLineEdit::textChanged, this, &CustomTextField::onEdited);
    connect(m_line, &QLineEdit::returnPressed, this, &CustomTextField::submitted);

    setControl(m_frame);
    // Focus given to the field goes on to the editor, and FormField::refreshAccessible() finds the
    // editor through this proxy.
    setFocusProxy(m_line);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

CustomTextField::CustomTextField(const QString &hint, QWidget *parent) : CustomTextField(parent) { setHint(hint); }

QWidget *CustomTextField::editor() const
{
    return m_multi ? static_cast<QWidget *>(m_multi) : static_cast<QWidget *>(m_line);
}

QString CustomTextField::text() const { return m_multi ? m_multi->toPlainText() : m_line->text(); }

void CustomTextField::setText(const QString &text)
{
    if (m_multi) {
        m_multi->setPlainText(text);
        return;
    }
    // setText bypasses the validator: run the masks so a stored value shows masked too.
    QString masked = text;
    // The masks get a cursor at the end, as if the text had just been typed.
    int pos = masked.size();
    if (m_chain)
        m_chain->validate(masked, pos);
    m_line->setText(masked);
}

QString CustomTextField::hint() const { return m_multi ? m_multi->placeholderText() : m_line->placeholderText(); }

void CustomTextField::setHint(const QString &hint)
{
    m_line->setPlaceholderText(hint);
    if (m_multi)
        m_multi->setPlaceholderText(hint);
    refreshShrink();
}

void CustomTextField::setMaxLines(int lines)
{
    m_maxLines = std::max(1, lines);
    if (m_maxLines == 1 || m_multi)
        return;
    m_multi = new QPlainTextEdit(m_frame);
    m_multi->setObjectName(QStringLiteral("fieldTextEdit"));
    m_multi->setFrameShape(QFrame::NoFrame);
    m_multi->setPlaceholderText(m_line->placeholderText());
    // Copied before the connect below, so the switch itself emits no textChanged.
    m_multi->setPlainText(m_line->text());
    m_multi->setTabChangesFocus(true);
    m_multi->installEventFilter(this);
    const int lineHeight = m_multi->fontMetrics().lineSpacing();
    // Four lines with a spacing of 17 give 4 * 17 + 16 = 84 pixels; longer text scrolls inside
    // that height.
    m_multi->setFixedHeight(lineHeight * m_maxLines + 16);
    m_row->replaceWidget(m_line, m_multi);
    m_row->setContentsMargins(14, 6, 10, 6);
    // Hidden, not deleted: the hint, read-only and length setters still write to it, and
    // isReadOnly() reads it.
    m_line->hide();
    connect(m_multi, &QPlainTextEdit::textChanged, this, &CustomTextField::onEdited);
    setFocusProxy(m_multi);
    // Must follow setFocusProxy(), because the base class labels whichever widget is the proxy at
    // that moment.
    refreshAccessible();
}

void CustomTextField::setKeyboard(Keyboard keyboard)
{
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (keyboard) {
    case Keyboard::number: hints = Qt::ImhDigitsOnly; break;
    case Keyboard::phone: hints = Qt::ImhDialableCharactersOnly; break;
    case Keyboard::email: hints = Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase; break;
    // At least three lines: a count of 1 becomes 3, while 5 set earlier stays 5.
    case Keyboard::multiline: setMaxLines(std::max(m_maxLines, 3)); return;
    case Keyboard::text: break;
    }
    m_line->setInputMethodHints(hints);
}

void CustomTextField::addMask(QValidator *mask)
{
    if (!m_chain) {
        m_chain = new MaskChain(this);
        m_line->setValidator(m_chain);
    }
    mask->setParent(m_chain);
    // The cast holds because m_chain is assigned only above, with a MaskChain.
    static_cast<MaskChain *>(m_chain)->masks.append(mask);
}

void CustomTextField::setPrefix(QWidget *prefix)
{
    // The field owns its prefix. The QPointer turns null if the widget was destroyed elsewhere,
    // which makes this delete a no-op.
    delete m_prefix;
    m_prefix = prefix;
    if (prefix)
        m_row->insertWidget(1, prefix);
    // Comes after m_prefix has changed, since a prefix takes the place of the lock.
    refreshLock();
}

void CustomTextField::setSuffix(QWidget *suffix)
{
    delete m_suffix;
    m_suffix = suffix;
    if (suffix)
        m_row->addWidget(suffix);
}

void CustomTextField::setObscured(bool obscured)
{
    m_line->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
}

void CustomTextField::setReadOnly(bool readOnly)
{
    m_line->setReadOnly(readOnly);
    if (m_multi)
        m_multi->setReadOnly(readOnly);
}

bool CustomTextField::isReadOnly() const { return m_line->isReadOnly(); }

void CustomTextField::setShrinkWrap(bool shrink)
{
    m_shrink = shrink;
    setSizePolicy(shrink ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    refreshShrink();
}

void CustomTextField::setMaxLength(int length)
{
    m_maxLength = std::max(0, length);
    // 32767 is QLineEdit's own default limit, so 0 or a negative length restores it. The
    // multi-line editor is limited in onEdited().
    m_line->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

bool CustomTextField::validate()
{
    // Without a rule this clears a message that was set from outside and the field counts as
    // valid.
    setErrorText(m_rule ? m_rule(text()) : std::nullopt);
    return !hasError();
}

void CustomTextField::save()
{
    if (m_onSaved)
        m_onSaved(text());
}

void CustomTextField::onEdited()
{
    // A multi-line editor has no length limit of its own: text typed or pasted past it is cut.
    if (m_multi && m_maxLength > 0 && m_multi->toPlainText().size() > m_maxLength) {
        // The setPlainText() below would otherwise fire textChanged and enter this method again;
        // the emit at the end reports the cut text once.
        const QSignalBlocker blocker(m_multi);
        QTextCursor cursor = m_multi->textCursor();
        // Replacing the text sends the cursor to the start, so its place is kept, held to the new
        // end: with a limit of 5, a cursor at 7 goes to 5 and one at 3 stays.
        const int position = std::min(cursor.position(), m_maxLength);
        m_multi->setPlainText(m_multi->toPlainText().left(m_maxLength));
        cursor = m_multi->textCursor();
        cursor.setPosition(position);
        m_multi->setTextCursor(cursor);
    }
    // Once a message shows, it follows the typing instead of waiting for the next submit.
    if (hasError() && m_rule)
        setErrorText(m_rule(text()));
    refreshShrink();
    emit textChanged(text());
}

void CustomTextField::refreshLock()
{
    const bool locked = !isEnabled() && !m_prefix;
    if (locked)
        m_lock->setPixmap(AppIcons::pixmap(AppIcons::lock, AppColors::textMuted(), 18));
    m_lock->setVisible(locked);
}

void CustomTextField::refreshShrink()
{
    // The multi-line editor keeps the width the layout gives it.
    if (!m_shrink || m_multi)
        return;
    const QString shown = m_line->text().isEmpty() ? m_line->placeholderText() : m_line->text();
    const int textWidth = m_line->fontMetrics().horizontalAdvance(shown) + 12;
    // Text 80 pixels wide gives 92; with neither text nor hint the sum is 12 and the floor of 24
    // leaves room to click.
    m_line->setFixedWidth(std::max(textWidth, 24));
    adjustSize();
}

void CustomTextField::setFrameProperty(const char *name, bool value)
{
    // A property never set reads as false, so a first call with false does nothing, and repeated
    // calls skip the costly restyling.
    if (m_frame->property(name).toBool() == value)
        return;
    m_frame->setProperty(name, value);
    // Qt does not re-evaluate style sheet selectors when a dynamic property changes; unpolish and
    // polish make it match the rules again.
    m_frame->style()->unpolish(m_frame);
    m_frame->style()->polish(m_frame);
    m_frame->update();
}

void CustomTextField::showErrorState(bool error) { setFrameProperty("error", error); }

void CustomTextField::refreshAccessible()
{
    FormField::refreshAccessible();
    // A multi-line field keeps its single-line editor hidden; it carries the label all the same.
    if (m_multi)
        m_line->setAccessibleName(accessibleLabel());
}

bool CustomTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor()) {
        if (event->type() == QEvent::FocusIn) {
            setFrameProperty("focused", true);
        } else if (event->type() == QEvent::FocusOut) {
            setFrameProperty("focused", false);
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Leaving with Tab has another reason and emits nothing.
            if (reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason)
                emit tappedOutside();
        }
    }
    return FormField::eventFilter(watched, event);
}

void CustomTextField::changeEvent(QEvent *event)
{
    // Qt also sends this event when a parent is enabled or disabled, so the lock follows the whole
    // form.
    if (event->type() == QEvent::EnabledChange)
        refreshLock();
    FormField::changeEvent(event);
}

void CustomTextField::showEvent(QShowEvent *event)
{
    FormField::showEvent(event);
    if (m_autoFocus) {
        // Cleared first, so that hiding and showing the field again does not take the focus a
        // second time.
        m_autoFocus = false;
        // Waits for the event loop, when the show has finished; with the editor as context the
        // call is dropped if the editor is destroyed before then.
        QTimer::singleShot(0, editor(), [w = editor()] { w->setFocus(Qt::OtherFocusReason); });
    }
}
