/*
 * Shows the printers as a grid of cards under a switch for automatic printing. The grid is never
 * patched: rebuild() drops the cards and builds them anew when the controller or printers()
 * reports a change, or when the width asks for another number of columns. Live states are polled
 * on the print service's pool while the page shows and kept by printer name, so rebuilt cards get
 * them back. Adding, editing and removing wait for a dialog and then hand the result to the
 * controller. Code that uses the page after a wait checks a QPointer first, since the page may be
 * gone by then.
 */
#include "printers_page.h"

#include <utility>

#include "controllers/controllers_manager.h"
#include "controllers/printer_controller.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "helpers/app_toasts.h"
#include "repositories/global_state.h"
#include "repositories/setting_repository.h"
#include "views/components/dialogs/request_choice_dialog.h"
#include "views/components/inputs/switch_control.h"
#include "views/components/printers/printer_card.h"
#include "views/components/printers/printer_form.h"

#include "printing/cups_print_service.h"

#include <QCoroFuture>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>
#include <algorithm>

namespace {
constexpr int kPrinterCardMinWidth = 250;
constexpr int kPrinterGridGap = 12;
constexpr int kPrintersPagePadding = 24;
constexpr std::chrono::milliseconds kStateEvery{3000};
} // namespace

PrintersPage::PrintersPage(QWidget *parent, bool load)
    : QWidget(parent), m_controller(ControllersManager::shared<PrinterController>())
{
    setObjectName(QStringLiteral("page_printers"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPrintersPagePadding, kPrintersPagePadding, kPrintersPagePadding, 0);
    column->setSpacing(16);

    auto *title = new QLabel(QStringLiteral("Impressoras"), this);
    AppStyles::title().applyTo(title);
    column->addWidget(title);

    m_switch = new SwitchControl(QStringLiteral("Impressão automática"), this);
    m_switch->setObjectName(QStringLiteral("autoPrinterSwitch"));
    m_switch->setAccessibleName(QStringLiteral("Impressão automática"));
    m_switch->setChecked(settings().value().autoPrinter);
    connect(m_switch, &SwitchControl::toggled, this, [](bool on) {
        // Starts from the whole current setting, so the saved copy differs only in autoPrinter.
        Setting next = settings().value();
        if (next.autoPrinter == on)
            return;
        next.autoPrinter = on;
        runDetached(SettingRepository::setSettingData(next), QStringLiteral("impressão automática"));
    });
    connect(&settings(), &NotifierBase::changed, this, [this] {
        // Keeps a setting that changed elsewhere from coming back through toggled as if the user
        // had clicked.
        const QSignalBlocker block(m_switch);
        m_switch->setChecked(settings().value().autoPrinter);
    });
    column->addWidget(m_switch, 0, Qt::AlignLeft);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("printersScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_gridHost = new QWidget(scroll);
    m_gridHost->setObjectName(QStringLiteral("printersGrid"));
    auto *hostColumn = new QVBoxLayout(m_gridHost);
    hostColumn->setContentsMargins(0, 0, 0, kPrintersPagePadding);
    m_grid = new QGridLayout();
    m_grid->setSpacing(kPrinterGridGap);
    hostColumn->addLayout(m_grid);
    // Takes the spare height, so a few cards stay at the top instead of spreading over the page.
    hostColumn->addStretch(1);
    scroll->setWidget(m_gridHost);
    // The columns follow the room the cards really get, which the page learns only after layout.
    scroll->viewport()->installEventFilter(this);
    column->addWidget(scroll, 1);

    // rebuild() reads the controller's loading() as well as the printers() list, so it has to hear
    // from both.
    connect(m_controller.get(), &PrinterController::changed, this, &PrintersPage::rebuild);
    connect(&printers(), &NotifierBase::changed, this, &PrintersPage::rebuild);
    rebuild();
    if (load) {
        // The constructor's parameter hides the method of the same name, hence this->.
        runDetached(this->load(), QStringLiteral("impressoras"));
        // Only while the page shows: nobody reads it otherwise.
        m_stateTimer = new QTimer(this);
        // Only set up here: showEvent starts the timer and hideEvent stops it. Both check the
        // pointer, because a page built without loading creates no timer.
        m_stateTimer->setInterval(Timing::scaled(kStateEvery));
        connect(m_stateTimer, &QTimer::timeout, this, [this] {
            // A round that outlasts the interval makes this tick pass, so rounds never pile up in
            // the pool.
            if (!m_refreshing)
                runDetached(refreshStates(), QStringLiteral("estado das impressoras"));
        });
    }
}

void PrintersPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A show event while the timer already runs neither restarts the interval nor asks again.
    // Otherwise one round starts at once, as the first timeout comes only after a full interval.
    if (m_stateTimer && !m_stateTimer->isActive()) {
        m_stateTimer->start();
        if (!m_refreshing)
            runDetached(refreshStates(), QStringLiteral("estado das impressoras"));
    }
}

void PrintersPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_stateTimer)
        m_stateTimer->stop();
}

void PrintersPage::setLiveStates(QHash<QString, QString> states)
{
    // Replaces the whole map, so a printer absent from the new round falls back to an empty state.
    // The map is kept for the cards that rebuild() makes later.
    m_states = std::move(states);
    for (PrinterCard *card : m_gridHost->findChildren<PrinterCard *>()) {
        // Placeholders carry a printer too, with a made-up name, so they are told apart by object
        // name.
        if (card->printer() && card->objectName() != QLatin1String("printerPlaceholder"))
            card->setLiveState(m_states.value(card->printer()->printer.name));
    }
}

QCoro::Task<> PrintersPage::refreshStates()
{
    QPointer<PrintersPage> self(this);
    // The names are copied out here, so the pool thread never reads the shared printer list.
    QStringList names;
    for (const ImpressoraPtr &printer : printers().value())
        names << printer->printer.name;
    if (names.isEmpty())
        co_return;
    // Set only after the empty-list exit, which would otherwise leave it on and stop later rounds.
    m_refreshing = true;
    const auto limit = Timing::scaled(PrinterLine::kCallLimit);
    // Captures by value and not the page, which may be destroyed while the pool works. The limit
    // applies to each poll and the names go one after another, so a round grows with the number of
    // printers.
    QFuture<QHash<QString, QString>> asking = QtConcurrent::run(&CupsPrintService::pool(), [names, limit] {
        QHash<QString, QString> out;
        for (const QString &name : names) {
            const CupsPrintService::Poll poll = CupsPrintService::poll(name, {}, limit);
            out.insert(name, PrintStatus::liveState(poll.printer, poll.answered));
        }
        return out;
    });
    QHash<QString, QString> states = co_await asking;
    if (!self)
        co_return;
    m_refreshing = false;
    setLiveStates(std::move(states));
}

// Whole division, then held between 1 and 4: 800 gives 3, 200 gives 0 and so 1, 1300 gives 5 and
// so 4. The lower bound matters because rebuild() divides by the result.
int PrintersPage::columnsFor(int width) { return std::clamp(width / kPrinterCardMinWidth, 1, 4); }

QCoro::Task<> PrintersPage::load()
{
    QPointer<PrintersPage> self(this);
    try {
        co_await m_controller->doGetPrinters();
    } catch (const std::exception &e) {
        // A damaged stored list must not take the page down with it.
        if (self)
            AppToasts::showError(e);
    }
}

bool PrintersPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        const int columns = columnsFor(static_cast<QWidget *>(watched)->width());
        // Rebuilds only when the count changes: going from 740 to 760 wide turns 2 columns into 3,
        // while 760 to 990 stays at 3 and keeps the cards.
        if (columns != m_columns) {
            m_columns = columns;
            rebuild();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PrintersPage::rebuild()
{
    while (QLayoutItem *item = m_grid->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // A card may be the sender of what made the grid redraw: let it finish first.
            w->hide();
            // Takes the card out of m_gridHost at once, so setLiveStates() no longer finds it
            // while it waits for deletion.
            w->setParent(nullptr);
            w->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting that does not delete its widget.
        delete item;
    }
    QList<QWidget *> cards;
    auto *add = new PrinterCard(m_gridHost);
    connect(add, &PrinterCard::addRequested, this, [this] { runDetached(addPrinter(), QStringLiteral("nova impressora")); });
    cards << add;
    if (m_controller->loading()) {
        for (int i = 0; i < 3; ++i) {
            auto placeholder = std::make_shared<Impressora>();
            placeholder->printer.name = QStringLiteral("Impressora %1").arg(i);
            placeholder->printer.url = placeholder->printer.name;
            auto *card = new PrinterCard(placeholder, m_gridHost);
            card->setObjectName(QStringLiteral("printerPlaceholder"));
            card->setEnabled(false);
            auto *shade = new QGraphicsOpacityEffect(card);
            shade->setOpacity(0.45);
            card->setGraphicsEffect(shade);
            cards << card;
        }
    } else {
        for (const ImpressoraPtr &printer : printers().value()) {
            auto *card = new PrinterCard(printer, m_gridHost);
            // Gives the last known state right away rather than leaving the card without one until
            // the next round.
            card->setLiveState(m_states.value(printer->printer.name));
            connect(card, &PrinterCard::editRequested, this,
                    [this](ImpressoraPtr p) { runDetached(editPrinter(p), QStringLiteral("editar impressora")); });
            connect(card, &PrinterCard::removeRequested, this,
                    [this](ImpressoraPtr p) { runDetached(removePrinter(p), QStringLiteral("remover impressora")); });
            cards << card;
        }
    }
    for (int i = 0; i < m_columns; ++i)
        m_grid->setColumnStretch(i, 1);
    // The grid layout outlives its cards and remembers stretches. Going from 4 columns to 2, the
    // two emptied ones would still claim half the width.
    for (int i = m_columns; i < 4; ++i)
        m_grid->setColumnStretch(i, 0);
    // Fills row by row: with 3 columns, card 4 lands in row 1, column 1. The add card is first in
    // the list, so it sits at the top left.
    for (int i = 0; i < cards.size(); ++i)
        m_grid->addWidget(cards[i], i / m_columns, i % m_columns);
}

// A list held in m_systemPrinters wins over asking the system. The answer is not stored here, so
// the next add or edit asks again.
QCoro::Task<QList<SystemPrinter>> PrintersPage::systemPrinters()
{
    // As const: QCoro moves from a non-const lvalue handed to co_return, which would empty the list.
    if (m_systemPrinters)
        co_return std::as_const(*m_systemPrinters);
    co_return co_await PrinterController::doListSystemPrinters();
}

QCoro::Task<> PrintersPage::addPrinter()
{
    QPointer<PrintersPage> self(this);
    const QList<SystemPrinter> system = co_await systemPrinters();
    if (!self)
        co_return;
    // No current printer means a new one; an empty result leaves the list as it is.
    const auto created = co_await PrinterForm::ask(this, QStringLiteral("Nova impressora"), system, std::nullopt);
    if (self && created)
        m_controller->doCreatePrinter(std::make_shared<const Impressora>(*created));
}

// The pointer is taken by value, so the record lives through both waits even if a rebuild drops
// the card that sent it.
QCoro::Task<> PrintersPage::editPrinter(ImpressoraPtr printer)
{
    QPointer<PrintersPage> self(this);
    const QList<SystemPrinter> system = co_await systemPrinters();
    if (!self)
        co_return;
    // The form works on a copy. The controller then gets the untouched original together with the
    // new record.
    std::optional<Impressora> current = *printer;
    auto asking = PrinterForm::ask(this, QStringLiteral("Editar impressora"), system, current);
    const auto edited = co_await std::move(asking);
    if (self && edited)
        m_controller->doUpdatePrinter(printer, std::make_shared<const Impressora>(*edited));
}

QCoro::Task<> PrintersPage::removePrinter(ImpressoraPtr printer)
{
    QPointer<PrintersPage> self(this);
    const bool confirmed = co_await RequestChoiceDialog::ask(this, QStringLiteral("Remover impressora?"),
                                                             QStringLiteral("Você tem certeza que deseja excluir a impressora?"),
                                                             QStringLiteral("Remover"));
    if (self && confirmed)
        m_controller->doDeletePrinter(printer);
}
