#include "custom_select.h"

#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_radius.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStyle>
#include <QToolButton>

namespace {
// A combo box whose list asks first and keeps to a maximum height.
class SelectComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Returning false stops the list from opening; the hook's owner can open it later through
    // openNow(), for instance once the options are there.
    std::function<bool()> beforeOpen;
    std::function<void()> afterClose;
    int maxListHeight = 0;

    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (afterClose)
            afterClose();
    }

    void openNow()
    {
        if (maxListHeight > 0 && count() > 0) {
            const int row = std::max(1, view()->sizeHintForRow(0));
            setMaxVisibleItems(std::max(1, maxListHeight / row));
        }
        QComboBox::showPopup();
        placePopup();
    }

    // The list under the whole field (the box sits inset in its frame, so Qt would open it
    // narrower and shifted right), at least as wide as its longest choice, with its corners cut
    // round rather than left to a compositor that may paint them black.
    void placePopup()
    {
        QWidget *popup = view()->window();
        QWidget *field = parentWidget();
        if (!popup || popup == window() || !field)
            return;
        const QRect fieldRect(field->mapToGlobal(QPoint(0, 0)), field->size());
        const int longest = view()->sizeHintForColumn(0) + 24
                            + (view()->verticalScrollBar()->isVisible() ? view()->verticalScrollBar()->width() : 0);
        const int width = std::max(fieldRect.width(), longest);
        QRect at = popup->geometry();
        const bool above = at.bottom() <= mapToGlobal(QPoint(0, 0)).y();
        at.setX(fieldRect.left());
        at.setWidth(width);
        at.moveTop(above ? fieldRect.top() - at.height() - 4 : fieldRect.bottom() + 5);
        if (const QScreen *screen = field->screen()) {
            const QRect area = screen->availableGeometry();
            if (at.right() > area.right())
                at.moveRight(area.right());
        }
        popup->setGeometry(at);
        QPainterPath round;
        round.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(at.size())), AppRadius::sm, AppRadius::sm);
        popup->setMask(QRegion(round.toFillPolygon().toPolygon()));
    }

    // Mouse, keyboard and arrow button come through here, so the hook covers them all.
    void showPopup() override
    {
        if (beforeOpen && !beforeOpen())
            return;
        openNow();
    }
};
} // namespace

CustomSelect::CustomSelect(QWidget *parent) : FormField(parent)
{
    setObjectName(QStringLiteral("customSelect"));
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("fieldFrame"));
    m_frame->setMinimumHeight(48);
    auto *row = new QHBoxLayout(m_frame);
    row->setContentsMargins(14, 0, 8, 0);
    row->setSpacing(4);

    m_combo = new SelectComboBox(m_frame);
    m_combo->setObjectName(QStringLiteral("selectCombo"));
    m_combo->setPlaceholderText(QStringLiteral("- Selecione -"));
    m_combo->setMinimumHeight(46);
    m_combo->setCursor(Qt::PointingHandCursor);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(8);
    // The plain item delegate paints the choices in the list's own text colour: the menu-style
    // one Qt picks under a style sheet takes the box's, which is the hint's grey until a choice
    // is made, so every choice looked disabled.
    m_combo->setItemDelegate(new QStyledItemDelegate(m_combo));
    // Long names are cut at their end, if at all ("Delivery Mu…"), never in the middle.
    m_combo->view()->setTextElideMode(Qt::ElideRight);
    // The arrow is ours, drawn in the theme's colours.
    m_combo->setStyleSheet(QStringLiteral("QComboBox::down-arrow { image: none; width: 0; }"
                                          "QComboBox::drop-down { width: 0; border: none; }"));
    row->addWidget(m_combo, 1);
    // The frame draws the outline, so it shows where the keyboard is, as a text field's does.
    m_combo->installEventFilter(this);

    m_clear = new QToolButton(m_frame);
    m_clear->setObjectName(QStringLiteral("selectClear"));
    m_clear->setIcon(AppIcons::icon(AppIcons::close, AppColors::textMuted(), 16));
    m_clear->setToolTip(QStringLiteral("Limpar"));
    m_clear->setAccessibleName(QStringLiteral("Limpar"));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->hide();
    row->addWidget(m_clear);

    auto *arrow = new QToolButton(m_frame);
    arrow->setObjectName(QStringLiteral("selectArrow"));
    arrow->setIcon(AppIcons::icon(AppIcons::chevronDown, AppColors::textMuted(), 20));
    arrow->setIconSize(QSize(20, 20));
    arrow->setCursor(Qt::PointingHandCursor);
    arrow->setAccessibleName(QStringLiteral("Abrir opções"));
    // The list opens from the keyboard on the box itself (Space, Alt+Down): one stop, not two.
    arrow->setFocusPolicy(Qt::NoFocus);
    row->addWidget(arrow);

    connect(arrow, &QToolButton::clicked, m_combo, &QComboBox::showPopup);
    connect(m_clear, &QToolButton::clicked, this, [this] { setValue(QVariant()); });
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] {
        refreshClear();
        if (hasError() && m_rule)
            setErrorText(m_rule(value()));
        emit valueChanged(value());
    });

    static_cast<SelectComboBox *>(m_combo)->afterClose = [this] { emit listClosed(); };

    setControl(m_frame);
    setFocusProxy(m_combo);
    refreshClear();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void CustomSelect::setOptions(const QList<QVariant> &values, LabelOf labelOf)
{
    // Read before m_values is replaced, since value() looks the current index up in that list.
    const QVariant previous = value();
    // Refilling moves the index several times; blocked signals keep listeners from seeing these
    // passing states. No valueChanged is sent either, even when the former choice is lost.
    const QSignalBlocker blocker(m_combo);
    m_values = values;
    m_combo->clear();
    for (const QVariant &v : values)
        m_combo->addItem(labelOf ? labelOf(v) : v.toString());
    // The former value is found again by equality and may sit on another row; if it is gone,
    // indexOf gives -1 and the field becomes empty.
    m_combo->setCurrentIndex(m_values.indexOf(previous));
    // Called by hand, as the blocked signal would have done it.
    refreshClear();
}

QVariant CustomSelect::value() const
{
    const int index = m_combo->currentIndex();
    // The bounds check turns "no choice" into an invalid QVariant, which the rest of the class
    // treats as empty.
    return index >= 0 && index < m_values.size() ? m_values.at(index) : QVariant();
}

void CustomSelect::setValue(const QVariant &value)
{
    // A value that is not among the options also gives -1, so it clears the choice instead of
    // keeping the old one. Options must therefore be set before the value.
    m_combo->setCurrentIndex(value.isValid() ? m_values.indexOf(value) : -1);
}

void CustomSelect::setHint(const QString &hint) { m_combo->setPlaceholderText(hint); }

void CustomSelect::setOutlined(bool outlined)
{
    m_frame->setProperty("outlined", outlined);
    // Qt evaluates property selectors of a style sheet when a widget is polished, so a changed
    // property shows only after this pair of calls. The same holds for the other properties set
    // here.
    m_frame->style()->unpolish(m_frame);
    m_frame->style()->polish(m_frame);
}

void CustomSelect::setClearable(bool clearable)
{
    m_clearable = clearable;
    refreshClear();
}

void CustomSelect::setOnOpen(std::function<bool()> action)
{
    static_cast<SelectComboBox *>(m_combo)->beforeOpen = std::move(action);
}

void CustomSelect::openList() { static_cast<SelectComboBox *>(m_combo)->openNow(); }

void CustomSelect::setMaxListHeight(int height) { static_cast<SelectComboBox *>(m_combo)->maxListHeight = height; }

void CustomSelect::refreshClear()
{
    m_clear->setVisible(m_clearable && value().isValid());
    // The hint shows in the muted hint colour, not as if it were a chosen value.
    const bool empty = m_combo->currentIndex() < 0;
    // Repolishing is costly, so it happens only when the state flips. A property not yet set reads
    // as false, so the first call on an empty field does apply the hint colour.
    if (m_combo->property("empty").toBool() != empty) {
        m_combo->setProperty("empty", empty);
        m_combo->style()->unpolish(m_combo);
        m_combo->style()->polish(m_combo);
    }
}

bool CustomSelect::validate()
{
    // Without a rule the error is cleared and the field counts as valid.
    setErrorText(m_rule ? m_rule(value()) : std::nullopt);
    return !hasError();
}

void CustomSelect::save()
{
    if (m_onSaved)
        m_onSaved(value());
}

void CustomSelect::refreshAccessible()
{
    FormField::refreshAccessible();
    // On Linux a drop-down's accessible name is its current choice; a reader takes its label from a
    // QLabel beside it whose buddy it is.
    if (!m_readerLabel) {
        // Made once and hidden, as it serves only assistive tools; later calls just renew its
        // text.
        m_readerLabel = new QLabel(m_frame);
        m_readerLabel->hide();
        m_readerLabel->setBuddy(m_combo);
    }
    m_readerLabel->setText(accessibleLabel());
}

bool CustomSelect::eventFilter(QObject *watched, QEvent *event)
{
    // Only the look is changed here; the event still goes on to the base class and the combo,
    // which needs it for its own focus handling.
    if (watched == m_combo && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_frame->setProperty("focused", event->type() == QEvent::FocusIn);
        m_frame->style()->unpolish(m_frame);
        m_frame->style()->polish(m_frame);
    }
    return FormField::eventFilter(watched, event);
}

void CustomSelect::showErrorState(bool error)
{
    m_frame->setProperty("error", error);
    m_frame->style()->unpolish(m_frame);
    m_frame->style()->polish(m_frame);
}
