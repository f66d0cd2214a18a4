/*
 * Shows the chosen customer in a closed field and, when that is opened, a popup with a search box
 * and a list that grows page by page. open() and the search delay both lead to startQuery(), which
 * empties the list and calls loadMore(). That starts fetch(), a coroutine that appends its page to
 * the rows and may ask for another. m_items and the rows of m_list run in parallel, so a row
 * number is an index into both. m_generation rises with each new query and on hiding the popup; an
 * answer carrying an older number is thrown away.
 */
#include "customer_search_dropdown.h"

#include "core/log.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_accessibility.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "services/customer_service.h"
#include "spinner.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
// A name of exactly 20 characters is shown whole; one of 21 keeps its first 20 and gains "...", so
// 23 are drawn.
constexpr int kNameLimit = 20;
// In pixels. The delegate, the list's minimum height, the scroll threshold and the fill check in
// fetch() all count with it, so rows of another height would upset the paging.
constexpr int kRowHeight = 52;

// Starts above Qt::UserRole to stay clear of Qt's own roles; the name itself travels in
// DisplayRole. Rows are filled in fetch(), and setSelected() later rewrites only SelectedRole.
enum Role { PhoneRole = Qt::UserRole + 1, IconRole, SelectedRole };

// Icon, name and phone of a customer; the chosen one tinted with the accent.
class CustomerRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width is whatever the view offers; the height is fixed, which is what lets the list
    // treat its rows as uniform.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), kRowHeight);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The tinted card is inset from the row: 52 pixels of row leave 48 of card, with a 4 pixel
        // gap between neighbouring cards.
        const QRectF row = QRectF(option.rect).adjusted(4, 2, -4, -2);
        if (index.data(SelectedRole).toBool())
            p->setBrush(AppColors::withAlpha(AppColors::primary(), 0.3));
        else if (option.state & QStyle::State_MouseOver)
            p->setBrush(AppColors::surfaceVariant());
        else
            p->setBrush(Qt::NoBrush);
        p->setPen(Qt::NoPen);
        p->drawRoundedRect(row, 8, 8);

        int x = qRound(row.left()) + 10;
        const QString icon = index.data(IconRole).toString();
        const QRect iconRect(x, qRound(row.center().y()) - 14, 28, 28);
        if (!icon.isEmpty()) {
            const QPixmap pm(icon);
            // Scaled to 56 but drawn into 28, so a screen with a pixel ratio of 2 still has a full
            // pixel for each point.
            p->drawPixmap(iconRect, pm.scaled(QSize(56, 56), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        } // no connection, no icon; the space stays so the names line up
        x += 28 + 12;
        // For a row starting at 0 and 300 wide, the card spans 4 to 296, the icon starts at 14 and
        // the text at 54, which leaves 296 - 54 - 10 = 232 for the text.
        const int textWidth = qRound(row.right()) - x - 10;
        const QString phone = index.data(PhoneRole).toString();
        const QFont nameFont = AppStyles::font(14, QFont::Medium);
        const QFont phoneFont = AppStyles::font(12, QFont::Normal);
        p->setFont(nameFont);
        p->setPen(AppColors::input());
        // Without a phone the name takes the full card height and centres itself. With one it
        // occupies 18 pixels from 8 below the card's top.
        const QRect nameRect(x, qRound(row.top()) + (phone.isEmpty() ? 0 : 8), textWidth,
                             phone.isEmpty() ? qRound(row.height()) : 18);
        p->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
        if (!phone.isEmpty()) {
            p->setFont(phoneFont);
            p->setPen(AppColors::textMuted());
            // QRect::bottom() is top + height - 1, so the phone starts 8 + 17 + 2 = 27 below the
            // card's top and ends at 43, inside the 48 available.
            p->drawText(QRect(x, nameRect.bottom() + 2, textWidth, 16), Qt::AlignLeft | Qt::AlignVCenter, phone);
        }
        p->restore();
    }
};
} // namespace

// The popup is built here rather than at the first opening, because setSelected() and isOpen() use
// m_list and m_popup without a null check.
CustomerSearchDropdown::CustomerSearchDropdown(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customerSearchDropdown"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_button = new QFrame(this);
    m_button->setObjectName(QStringLiteral("fieldFrame"));
    m_button->setMinimumHeight(44);
    m_button->setCursor(Qt::PointingHandCursor);
    // A frame that acts as a drop-down: a reader hears one, and the keyboard opens it.
    AppAccessibility::setRole(m_button, QAccessible::ComboBox);
    m_button->setAccessibleName(QStringLiteral("Cliente"));
    m_button->setFocusPolicy(Qt::StrongFocus);
    // A QFrame has no clicked signal; clicks, opening keys and focus changes are picked up in
    // eventFilter().
    m_button->installEventFilter(this);
    auto *row = new QHBoxLayout(m_button);
    row->setContentsMargins(14, 0, 6, 0);
    row->setSpacing(6);
    m_name = new QLabel(m_button);
    m_name->setObjectName(QStringLiteral("customerName"));
    m_name->setFont(AppStyles::font(14, QFont::Medium));
    // Lets a click on the text fall through to the frame, where the filter is waiting for it. The
    // arrow needs the same.
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_name, 1);
    auto *arrow = new QLabel(m_button);
    arrow->setPixmap(AppIcons::pixmap(AppIcons::chevronDown, AppColors::textMuted(), 20));
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(arrow);
    m_clear = new QToolButton(m_button);
    m_clear->setObjectName(QStringLiteral("customerClear"));
    m_clear->setIcon(AppIcons::icon(AppIcons::close, AppColors::textMuted(), 16));
    m_clear->setToolTip(QStringLiteral("Limpar"));
    m_clear->setAccessibleName(QStringLiteral("Limpar cliente"));
    m_clear->setCursor(Qt::PointingHandCursor);
    row->addWidget(m_clear);
    outer->addWidget(m_button);
    // Focus given to this widget lands on the frame, the part that reacts to keys.
    setFocusProxy(m_button);
    // setSelected() stays silent, so the signal is sent here by hand; code that sets the customer
    // itself gets no echo.
    connect(m_clear, &QToolButton::clicked, this, [this] {
        setSelected(std::nullopt);
        emit changed(std::nullopt);
    });

    m_debounce.setSingleShot(true);
    connect(&m_debounce, &QTimer::timeout, this, [this] { startQuery(m_search->text()); });

    buildPopup();
    refreshClosed();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The popup has no parent, so Qt's object tree would not delete it. Its search box, list and
// labels go with it.
CustomerSearchDropdown::~CustomerSearchDropdown() { delete m_popup; }

void CustomerSearchDropdown::buildPopup()
{
    // Qt::Popup makes a click outside hide the window without passing through close(); the Hide
    // branch of eventFilter() therefore does the cleanup for both ways.
    m_popup = new QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_popup->setObjectName(QStringLiteral("customerPopup"));
    m_popup->setAttribute(Qt::WA_TranslucentBackground);
    m_popup->installEventFilter(this);
    auto *shell = new QVBoxLayout(m_popup);
    shell->setContentsMargins(0, 0, 0, 0);
    auto *card = new QFrame(m_popup);
    card->setObjectName(QStringLiteral("customerPopupCard"));
    card->setStyleSheet(QStringLiteral("QFrame#customerPopupCard { background: palette(base); border: 1px solid "
                                       "palette(mid); border-radius: 12px; }"));
    shell->addWidget(card);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    m_search = new QLineEdit(card);
    m_search->setObjectName(QStringLiteral("customerSearchField"));
    m_search->setPlaceholderText(QStringLiteral("Pesquisar Cliente"));
    m_search->setAccessibleName(QStringLiteral("Pesquisar Cliente"));
    m_search->setClearButtonEnabled(true);
    // The line edit's own icon buttons are read out too: they say what they are.
    if (auto *clear = m_search->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction")))
        clear->setText(QStringLiteral("Limpar pesquisa"));
    m_search->addAction(AppIcons::icon(AppIcons::search, AppColors::textMuted(), 18), QLineEdit::LeadingPosition)
        ->setText(QStringLiteral("Pesquisar"));
    column->addWidget(m_search);
    m_search->installEventFilter(this);
    // Every edit restarts the single-shot timer, so only a pause in typing sends a query.
    // textEdited, unlike textChanged, does not fire for the clear() in open(), which starts its
    // own query.
    connect(m_search, &QLineEdit::textEdited, this, [this] { m_debounce.start(Timing::scaled(1000ms)); });

    m_list = new QListWidget(card);
    m_list->setObjectName(QStringLiteral("customerList"));
    m_list->setAccessibleName(QStringLiteral("Clientes"));
    m_list->setItemDelegate(new CustomerRowDelegate(m_list));
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(true);
    // Also puts the scroll bar's value in pixels, which the comparison with kRowHeight below
    // relies on.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chosen row is painted from SelectedRole, not from the view's own selection.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMinimumHeight(kRowHeight * 5);
    column->addWidget(m_list, 1);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    // Enter on a row chooses it, as a click does (a click that also activates finds the picker closed).
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        if (isOpen())
            choose(m_list->row(item));
    });
    // Can fire many times during one scroll; loadMore() ignores the repeats while a page is on its
    // way.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Near the end of what is shown: ask for the next page.
        if (value >= m_list->verticalScrollBar()->maximum() - kRowHeight)
            loadMore();
    });

    auto *status = new QHBoxLayout();
    m_spinner = new Spinner(24, card);
    m_spinner->setObjectName(QStringLiteral("customerSpinner"));
    status->addStretch();
    status->addWidget(m_spinner);
    status->addStretch();
    column->addLayout(status);

    m_empty = new QLabel(QStringLiteral("Nenhum cliente encontrado"), card);
    m_empty->setObjectName(QStringLiteral("customerEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setProperty("muted", true);
    column->addWidget(m_empty);

    m_error = new QLabel(QStringLiteral("Não foi possível carregar os clientes. Digite para tentar de novo."), card);
    m_error->setObjectName(QStringLiteral("customerError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setProperty("error", true);
    column->addWidget(m_error);
}

// Updates the closed field and retints rows already loaded, without emitting changed(). Rows
// arriving later get their tint in fetch().
void CustomerSearchDropdown::setSelected(const std::optional<Customer> &customer)
{
    m_selected = customer;
    refreshClosed();
    // Both bounds are checked because the row and its customer are looked up by the same index.
    for (int i = 0; i < m_list->count() && i < m_items.size(); ++i)
        m_list->item(i)->setData(SelectedRole, m_selected && m_selected->sameAs(m_items.at(i)));
}

// Only stored: the rows on show stay as they are, and the value is read when the next page is
// requested.
void CustomerSearchDropdown::setProviderFilter(std::optional<ProviderEnum> provider) { m_provider = provider; }

QString CustomerSearchDropdown::closedText() const
{
    if (!m_selected)
        return QStringLiteral("Todos os Clientes");
    const QString &name = m_selected->name;
    return name.size() > kNameLimit ? name.left(kNameLimit) + QStringLiteral("...") : name;
}

void CustomerSearchDropdown::refreshClosed()
{
    m_name->setText(closedText());
    m_button->setAccessibleDescription(closedText());
    m_name->setProperty("muted", !m_selected.has_value());
    // Style sheet rules that depend on a property are not re-evaluated when it changes; unpolish
    // and polish force that.
    m_name->style()->unpolish(m_name);
    m_name->style()->polish(m_name);
    m_clear->setVisible(m_selected.has_value());
}

bool CustomerSearchDropdown::isOpen() const { return m_popup->isVisible(); }

void CustomerSearchDropdown::open()
{
    if (isOpen())
        return;
    const int width = std::max(m_button->width(), 340);
    m_popup->resize(width, 420);
    QPoint at = m_button->mapToGlobal(QPoint(0, m_button->height() + 4));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Flips above the field when there is no room below. With a 44 high field at y 700 and a
        // screen ending at 1079, 748 + 420 = 1168 is too low, so the popup goes to 700 - 420 - 4 =
        // 276.
        if (at.y() + m_popup->height() > area.bottom())
            at.setY(m_button->mapToGlobal(QPoint(0, 0)).y() - m_popup->height() - 4);
        // std::clamp needs its upper limit not to be below the lower one. The inner max guarantees
        // it on a screen narrower than the popup, where the left edge wins.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width)));
    }
    m_popup->move(at);
    // Cut round as well as drawn round: without a compositor the see-through corners of a
    // translucent window come out black.
    QPainterPath round;
    round.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(m_popup->size())), 12, 12);
    m_popup->setMask(QRegion(round.toFillPolygon().toPolygon()));
    m_search->clear();
    m_popup->show();
    m_search->setFocus(Qt::PopupFocusReason);
    // Must come after show(): loadMore() returns at once while the popup is hidden, and the list
    // would stay empty.
    startQuery(QString());
}

void CustomerSearchDropdown::close()
{
    // Asked before hiding, since hiding moves the focus. It returns to the field only if it was
    // inside the popup, so it is not taken from another widget.
    const bool hadFocus = m_popup->isAncestorOf(QApplication::focusWidget());
    m_popup->hide();
    if (hadFocus)
        m_button->setFocus(Qt::PopupFocusReason);
}

void CustomerSearchDropdown::startQuery(const QString &text)
{
    // Drops a pending delayed search, which would otherwise repeat or replace this query.
    m_debounce.stop();
    ++m_generation;
    m_query = text.trimmed();
    m_items.clear();
    {
        // Back to the top now: the list would otherwise clamp its old position once the new rows
        // are laid out, and that move would read as "scrolled to the end".
        const QSignalBlocker blocker(m_list->verticalScrollBar());
        m_list->clear();
        m_list->verticalScrollBar()->setValue(0);
    }
    m_hasMore = true;
    // An earlier fetch may still be running. It no longer counts, because its generation is out of
    // date.
    m_loading = false;
    m_failed = false;
    loadMore();
}

void CustomerSearchDropdown::loadMore()
{
    // One request at a time per generation. After a failure m_hasMore keeps its value, so
    // scrolling can try the same page again.
    if (!isOpen() || (m_loading && m_loadingGeneration == m_generation) || !m_hasMore)
        return;
    // Derived from the rows held: none gives page 1, and kPerPage rows give 1 + 1 = page 2. This
    // counts on each earlier page having been full.
    const int page = static_cast<int>(m_items.size()) / CustomerService::kPerPage + 1;
    m_loading = true;
    m_loadingGeneration = m_generation;
    m_failed = false;
    refreshState();
    runDetached(fetch(m_generation, page, m_query), QStringLiteral("busca de clientes"));
}

// The query is taken by value, so the coroutine keeps its own copy while it is suspended; m_query
// may change in the meantime.
QCoro::Task<> CustomerSearchDropdown::fetch(quint64 generation, int page, QString query)
{
    // The widget can be destroyed during the wait. After co_await, self has to be tested before
    // any member is read, which is why it stands first in the condition.
    QPointer<CustomerSearchDropdown> self(this);
    std::optional<CustomerSearchResult> result;
    try {
        CustomerService service;
        result = co_await service.getCustomers(page, m_provider, query);
    } catch (const std::exception &e) {
        qCWarning(lcHttp).noquote() << "busca de clientes falhou:" << e.what();
    }
    // Late answers (another query, or the picker closed meanwhile) are dropped.
    if (!self || generation != m_generation || !isOpen())
        co_return;
    // Reached only by the current generation, so a late answer cannot switch off the spinner of a
    // newer request.
    m_loading = false;
    if (!result) {
        m_failed = true;
        refreshState();
        co_return;
    }
    m_hasMore = result->hasMore;
    for (const Customer &customer : result->data) {
        m_items.append(customer);
        auto *item = new QListWidgetItem(customer.name, m_list);
        item->setData(PhoneRole, customer.phone.value_or(QString()));
        item->setData(IconRole, customer.provider ? customer.provider->provider.icon() : QString());
        item->setData(SelectedRole, m_selected && m_selected->sameAs(customer));
        item->setSizeHint(QSize(0, kRowHeight));
    }
    refreshState();
    // A first page that does not fill the list leaves no scroll bar to pull the next one.
    // (Counted in rows: the list lays itself out later, so its scroll range is not known yet.)
    const int listHeight = std::max(m_list->viewport()->height(), m_list->minimumHeight());
    // At a height of 260, five rows (5 * 52 = 260) still ask for more and six (312) do not. An
    // empty page ends the chain even if hasMore is set, which prevents endless requests.
    if (m_hasMore && !result->data.isEmpty() && m_items.size() * kRowHeight <= listHeight)
        loadMore();
}

// Spinner, empty note and error exclude one another. The list depends only on having rows, so it
// stays up while a further page loads or after one fails.
void CustomerSearchDropdown::refreshState()
{
    const bool loadingNow = m_loading && m_loadingGeneration == m_generation;
    m_spinner->setVisible(loadingNow);
    m_empty->setVisible(!loadingNow && !m_failed && m_items.isEmpty());
    m_error->setVisible(!loadingNow && m_failed);
    m_list->setVisible(!m_items.isEmpty());
}

void CustomerSearchDropdown::choose(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    setSelected(m_items.at(row));
    close();
    // Sent last, when the field is updated and the popup hidden, so receivers see the finished
    // state.
    emit changed(m_selected);
}

bool CustomerSearchDropdown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool opens = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter
                           || key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier));
        // While disabled, the key is not consumed and goes on to the frame's normal handling.
        if (opens && isEnabled()) {
            open();
            return true;
        }
    }
    if (watched == m_button && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_button->setProperty("focused", event->type() == QEvent::FocusIn);
        m_button->style()->unpolish(m_button);
        m_button->style()->polish(m_button);
    }
    if (watched == m_search && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && m_list->isVisible() && m_list->count() > 0) {
        // Down from the search goes into the results.
        m_list->setFocus(Qt::TabFocusReason);
        // Keeps an existing current row; otherwise the first becomes current, so Enter has
        // something to act on.
        if (!m_list->currentItem())
            m_list->setCurrentRow(0);
        return true;
    }
    if (watched == m_button && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && isEnabled())
            isOpen() ? close() : open();
        // Releases of other mouse buttons are swallowed too, without opening anything.
        return true;
    }
    if (watched == m_popup && event->type() == QEvent::Hide) {
        // Closing the picker makes every answer still on its way a late one.
        ++m_generation;
        m_debounce.stop();
        // No answer will reset this flag, as fetch() now drops them all before that point.
        m_loading = false;
    }
    return QWidget::eventFilter(watched, event);
}
