/*
 * Walks the user from a typed street to a point on the map. Typing restarts m_searchTimer, whose
 * timeout runs a search that fills m_suggestions; pick fetches the details of one row into
 * m_chosen; refine geocodes that place with the number typed, and confirm stores the result in
 * m_confirmed and tells the owner. The three look-ups run as detached coroutines, so an answer is
 * used only while the widget still exists and the counter for that kind of request has not moved
 * on. Handlers change the state fields first and then call refresh, which redraws the spinners,
 * list and status from them.
 */
#include "address_picker.h"

#include "core/log.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "helpers/app_toasts.h"
#include "views/components/inputs/checkbox_control.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"
#include "views/components/spinner.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {
// Used both by the delegate's size hint and by the height refreshList gives the list; if the two
// drifted apart, rows would be cut or a gap left under them.
constexpr int kSuggestionRow = 44;
// Further suggestions stay in the list and are reached by scrolling.
constexpr int kVisibleSuggestions = 5;
constexpr int kNumberWidth = 120;
// Compared with the trimmed text, so "Ru " counts as two characters and starts no search.
constexpr int kMinSearchLength = 3;

// Place icon and the description on one line, cut with an ellipsis.
class SuggestionDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), kSuggestionRow);
    }

    // Draws the whole row itself, background included, without calling the base class. For a 300
    // by 44 row at the origin the inset box runs from x 4 to 296, the icon starts at x 14 and the
    // text at x 44, which leaves 296 - 44 - 10 = 242 pixels before the ellipsis.
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view hands the same painter to the next row, so the pen, brush, font and render hint
        // set here are undone by the restore at the end.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF row = QRectF(option.rect).adjusted(4, 2, -4, -2);
        // Keyboard focus and selection look the same, and both win over the hover colour when the
        // pointer is on the same row.
        const bool current = (option.state & QStyle::State_HasFocus) || (option.state & QStyle::State_Selected);
        if (current)
            p->setBrush(AppColors::withAlpha(AppColors::primary(), 0.16));
        else if (option.state & QStyle::State_MouseOver)
            p->setBrush(AppColors::surfaceVariant());
        else
            p->setBrush(Qt::NoBrush);
        p->setPen(Qt::NoPen);
        p->drawRoundedRect(row, 8, 8);

        const int iconSize = 20;
        const int x = qRound(row.left()) + 10;
        p->drawPixmap(QRect(x, qRound(row.center().y()) - iconSize / 2, iconSize, iconSize),
                      AppIcons::pixmap(AppIcons::place, AppColors::textMuted(), iconSize));
        const QFont font = AppStyles::font(14, QFont::Normal);
        const int textLeft = x + iconSize + 10;
        const int textWidth = qRound(row.right()) - textLeft - 10;
        p->setFont(font);
        p->setPen(AppColors::input());
        p->drawText(QRect(textLeft, qRound(row.top()), textWidth, qRound(row.height())), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
        p->restore();
    }
};

// Joins with ", " and skips parts that are unset or blank after trimming, so a gap never leaves
// two commas in a row.
QString joinedParts(const QList<std::optional<QString>> &parts)
{
    QStringList kept;
    for (const auto &part : parts) {
        const QString text = part.value_or(QString()).trimmed();
        if (!text.isEmpty())
            kept << text;
    }
    return kept.join(QStringLiteral(", "));
}
} // namespace

// The address goes into the field as given, while its trimmed copy becomes m_savedAddress, the
// text that later edits are compared with. Nothing here calls the owner's callbacks. The widgets
// must all exist before the refresh at the end, since it uses the spinners, the list and the
// status labels without checking them.
AddressPicker::AddressPicker(const QString &address, Lookups lookups, std::function<void(const PlaceDetails &)> onConfirmed,
                             std::function<void()> onCleared, QString searchToken, QWidget *parent)
    : QWidget(parent), m_lookups(std::move(lookups)), m_onConfirmed(std::move(onConfirmed)),
      m_onCleared(std::move(onCleared)), m_token(std::move(searchToken)), m_savedAddress(address.trimmed())
{
    setObjectName(QStringLiteral("addressPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_search = new CustomTextField(QStringLiteral("Digite a rua"), this);
    m_search->setObjectName(QStringLiteral("addressSearch"));
    m_search->setAccessibleLabel(QStringLiteral("Endereço"));
    auto *pin = new QLabel(m_search);
    pin->setPixmap(AppIcons::pixmap(AppIcons::place, AppColors::textMuted(), 20));
    pin->setFixedSize(20, 20);
    m_search->setPrefix(pin);
    m_searchSpinner = new Spinner(18, m_search);
    m_searchSpinner->setObjectName(QStringLiteral("addressSearchSpinner"));
    m_searchSpinner->hide();
    m_search->setSuffix(m_searchSpinner);
    m_search->setText(address);
    // A street typed but never confirmed from the list has no point on the map: saving it would
    // drop the store's point (and what was typed) without a word, so the save stops here instead.
    // An emptied street is a choice of its own and goes through.
    m_search->setValidator([this](const QString &text) -> std::optional<QString> {
        // The order of the checks matters: an empty street, a confirmed place and the untouched
        // saved address pass before the text is questioned at all.
        if (text.trimmed().isEmpty() || m_confirmed || keepsSavedAddress())
            return std::nullopt;
        if (!m_chosen)
            return QStringLiteral("Escolha o endereço na lista de sugestões.");
        // Chosen, not confirmed: the number field says why, unless "Sem número" took it away.
        if (m_number->isEnabled())
            return std::nullopt;
        if (m_locating)
            return QStringLiteral("Aguarde, localizando o endereço.");
        return QStringLiteral("Endereço não encontrado no mapa. Confira a rua.");
    });
    // Key presses reach the line edit before this widget, so eventFilter is the only place where
    // Down can be turned into a move to the list.
    m_search->lineEdit()->installEventFilter(this);
    // Only what the user types starts a search: the picker writes the chosen address back itself.
    connect(m_search->lineEdit(), &QLineEdit::textEdited, this, &AddressPicker::onStreetEdited);
    column->addWidget(m_search);

    m_nothing = new QLabel(QStringLiteral("Nenhum endereço encontrado"), this);
    m_nothing->setObjectName(QStringLiteral("addressNothingFound"));
    m_nothing->setProperty("muted", true);
    m_nothing->setFont(AppStyles::font(13, QFont::Normal));
    m_nothing->setContentsMargins(4, 0, 4, 0);
    m_nothing->hide();
    column->addWidget(m_nothing);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("addressSuggestions"));
    m_list->setAccessibleName(QStringLiteral("Sugestões de endereço"));
    // A view does not take ownership of its delegate, so the list is also made its parent and
    // deletes it.
    m_list->setItemDelegate(new SuggestionDelegate(m_list));
    m_list->setMouseTracking(true);
    // Lets the view measure one row and reuse the result, which holds because the delegate gives
    // rows one fixed height.
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setStyleSheet(QStringLiteral("QListWidget#addressSuggestions { background: %1; border: 1px solid %2; "
                                         "border-radius: 12px; padding: 4px; }")
                              .arg(AppColors::css(AppColors::surface()), AppColors::css(AppColors::border())));
    m_list->hide();
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { pick(m_list->row(item)); });
    // Enter on a row also arrives here. If the list is still up after a click has picked the row,
    // the second pick simply supersedes the first through m_pickGeneration, and only the later
    // details are used.
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // A double click activates the row it already picked.
        if (m_list->isVisible())
            pick(m_list->row(item));
    });
    column->addWidget(m_list);

    m_numberStep = new QWidget(this);
    m_numberStep->setObjectName(QStringLiteral("addressNumberStep"));
    auto *step = new QHBoxLayout(m_numberStep);
    step->setContentsMargins(0, 0, 0, 0);
    step->setSpacing(12);
    m_number = new CustomTextField(m_numberStep);
    m_number->setObjectName(QStringLiteral("addressNumber"));
    m_number->setKeyboard(CustomTextField::Keyboard::number);
    m_locatingSpinner = new Spinner(16, m_number);
    m_locatingSpinner->setObjectName(QStringLiteral("addressLocatingSpinner"));
    m_locatingSpinner->hide();
    m_number->setSuffix(m_locatingSpinner);
    // Silent until a street is chosen, because the street field's validator covers that case.
    // After that the message depends on how far the look-up got: waiting for the timer or an
    // answer, no number given, or an answer that found nothing.
    m_number->setValidator([this](const QString &text) -> std::optional<QString> {
        if (!m_chosen || m_confirmed)
            return std::nullopt;
        // The timer counts as waiting too: between the last key and its timeout no request is
        // running yet, and without this check the field would already claim that the address was
        // not found.
        if (m_locating || m_refineTimer.isActive())
            return QStringLiteral("Aguarde, localizando o endereço.");
        if (text.trimmed().isEmpty() && !m_noNumber->isChecked())
            return QStringLiteral("Informe o número");
        return QStringLiteral("Endereço não encontrado com este número.");
    });
    connect(m_number->lineEdit(), &QLineEdit::textEdited, this, &AddressPicker::onNumberStepEdited);
    auto *numberBox = new LabeledField(QStringLiteral("Número"), m_number, {}, m_numberStep);
    numberBox->setFixedWidth(kNumberWidth);
    step->addWidget(numberBox, 0, Qt::AlignTop);

    // Level with the fields under their labels, with room for its focus ring.
    auto *noNumberHolder = new QWidget(m_numberStep);
    auto *holderLayout = new QVBoxLayout(noNumberHolder);
    holderLayout->setContentsMargins(4, 0, 4, 12);
    holderLayout->addStretch(1);
    m_noNumber = new CheckboxControl(QStringLiteral("Sem número"), {}, noNumberHolder);
    m_noNumber->setObjectName(QStringLiteral("addressNoNumber"));
    // A click is one finished decision, unlike typing, so the geocoding starts at once instead of
    // after the pause. The number stays in its disabled field, but refine sends "s/n" and
    // runGeocode leaves the number unset while the box is checked.
    connect(m_noNumber, &CheckboxControl::clicked, this, [this] {
        m_number->setEnabled(!m_noNumber->isChecked());
        m_refineTimer.stop();
        refine();
    });
    holderLayout->addWidget(m_noNumber);
    step->addWidget(noNumberHolder);

    m_complement = new CustomTextField(m_numberStep);
    m_complement->setObjectName(QStringLiteral("addressComplement"));
    connect(m_complement->lineEdit(), &QLineEdit::textEdited, this, &AddressPicker::onNumberStepEdited);
    step->addWidget(new LabeledField(QStringLiteral("Complemento (opcional)"), m_complement, {}, m_numberStep), 1,
                    Qt::AlignTop);
    m_numberStep->hide();
    column->addWidget(m_numberStep);

    auto *statusRow = new QHBoxLayout();
    statusRow->setContentsMargins(2, 0, 2, 0);
    statusRow->setSpacing(8);
    m_statusIcon = new QLabel(this);
    m_statusIcon->setObjectName(QStringLiteral("addressStatusIcon"));
    m_statusIcon->setFixedSize(18, 18);
    statusRow->addWidget(m_statusIcon, 0, Qt::AlignTop);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("addressStatus"));
    m_status->setWordWrap(true);
    m_status->setFont(AppStyles::font(13, QFont::Normal));
    statusRow->addWidget(m_status, 1);
    column->addLayout(statusRow);

    // Single shot: an edit starts the timer again, so a burst of typing ends in one search after
    // the last key.
    m_searchTimer.setSingleShot(true);
    connect(&m_searchTimer, &QTimer::timeout, this, &AddressPicker::startSearch);
    m_refineTimer.setSingleShot(true);
    connect(&m_refineTimer, &QTimer::timeout, this, &AddressPicker::refine);

    setFocusProxy(m_search);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Brings the icon, the status text and the hidden parts in line with the initial state; until
    // here the status labels are blank.
    refresh();
}

// Only the timers are stopped. Requests already running are not cancelled; their coroutines find
// the QPointer empty when the answer comes and leave.
AddressPicker::~AddressPicker()
{
    m_searchTimer.stop();
    m_refineTimer.stop();
}

QString AddressPicker::newSearchToken()
{
    // The clock is read in milliseconds and multiplied by 1000, so the last three digits are zero.
    // Two tokens made in the same millisecond differ only by the random part, from 0 to 999999.
    const qint64 micros = AppClock::now().toMSecsSinceEpoch() * 1000;
    return QStringLiteral("%1-%2").arg(micros).arg(QRandomGenerator::global()->bounded(1000000));
}

// With the street "Rua das Flores", number "12", no neighbourhood, city "Recife" and state "PE"
// the result is "Rua das Flores, 12, Recife, PE"; with noNumber set, "s/n" takes the place of "12"
// whatever the number says.
QString AddressPicker::geocodeText(const PlaceDetails &chosen, const QString &number, bool noNumber)
{
    return joinedParts({chosen.street, noNumber ? QStringLiteral("s/n") : number, chosen.neighborhood, chosen.city,
                        chosen.state});
}

QString AddressPicker::searchText() const { return m_search->text(); }

// The flag starts out false, so the owner has to call this for an address that came with a point;
// the refresh makes the status follow at once.
void AddressPicker::setSavedPoint(bool saved)
{
    m_hasSavedPoint = saved;
    refresh();
}

// Both tests are needed. A pick writes the field through setText, which does not run
// onStreetEdited, so m_edited can still be false when another place is chosen.
bool AddressPicker::keepsSavedAddress() const { return !m_chosen && !m_edited; }

// The cases run from least to most settled: the saved address with its point, no street chosen, a
// street without a confirmed point, then a precise or an approximate point. refreshStatus repeats
// the saved-address condition for its icon and colours, so the two must change together.
QString AddressPicker::statusText() const
{
    if (!m_chosen && m_hasSavedPoint && keepsSavedAddress() && !m_savedAddress.isEmpty())
        return QStringLiteral("Endereço confirmado.");
    if (!m_chosen)
        return QStringLiteral("Escolha a rua na lista e informe o número. Sem isso não dá para calcular a entrega "
                              "por distância.");
    if (!m_confirmed)
        return QStringLiteral("Informe o número para confirmar o endereço.");
    if (m_confirmed->isPrecise())
        return QStringLiteral("Endereço confirmado.");
    return QStringLiteral("Endereço confirmado, mas o ponto é aproximado.");
}

// Throws away what was built on the old text: pending timers, running requests, the chosen street
// and its point. The owner hears onCleared on each edit, so it must cope with repeated calls. With
// three characters or more the old suggestions stay on show until the new answer replaces them;
// with fewer they go at once.
void AddressPicker::onStreetEdited(const QString &text)
{
    m_searchTimer.stop();
    m_refineTimer.stop();
    // Whatever is still on its way was asked for another text.
    ++m_searchGeneration;
    ++m_pickGeneration;
    ++m_refineGeneration;
    m_searching = false;
    m_fetchingDetails = false;
    m_locating = false;
    m_nothingFound = false;
    m_chosen.reset();
    m_confirmed.reset();
    // Trimmed on both sides, so typing the saved address back, even with a space after it, counts
    // as unedited.
    m_edited = text.trimmed() != m_savedAddress;
    if (m_onCleared)
        m_onCleared();
    if (text.trimmed().size() >= kMinSearchLength)
        m_searchTimer.start(Timing::scaled(400ms));
    else
        m_suggestions.clear();
    refresh();
}

// Runs when m_searchTimer fires and reads the field afresh, so the length is checked again rather
// than taken from the edit that started the timer.
void AddressPicker::startSearch()
{
    const QString text = m_search->text().trimmed();
    if (text.size() < kMinSearchLength)
        return;
    const quint64 generation = ++m_searchGeneration;
    m_searching = true;
    m_nothingFound = false;
    refresh();
    runDetached(runSearch(generation, text, m_token, m_lookups.search), QStringLiteral("busca de endereço"));
}

// The parameters are taken by value and live in the coroutine's frame, so the text, the token and
// the look-up function remain valid even if the picker is deleted during the wait. A missing
// look-up function behaves like an empty answer.
QCoro::Task<> AddressPicker::runSearch(quint64 generation, QString text, QString token, SearchFn search)
{
    QPointer<AddressPicker> self(this);
    QList<PlaceSuggestion> found;
    try {
        if (search) {
            auto request = search(text, token);
            found = co_await std::move(request);
        }
    } catch (const std::exception &e) {
        // A search that fails finds nothing; the user can type on.
        qCWarning(lcHttp).noquote() << "busca de endereço falhou:" << e.what();
    }
    // The existence check must come first, as the counter is a member. If request 1 is running and
    // the user types, the counter goes to 2 and the next search takes 3: the answer to 1 is
    // dropped even if it arrives last.
    if (!self || generation != m_searchGeneration)
        co_return;
    m_searching = false;
    m_suggestions = found;
    m_nothingFound = found.isEmpty();
    refresh();
}

// Starts the details look-up for one row and ends any search or geocoding in progress. A row out
// of range is ignored. The suggestions are left in place until details arrive, so after a failed
// look-up the user can pick again.
void AddressPicker::pick(int row)
{
    if (row < 0 || row >= m_suggestions.size())
        return;
    const PlaceSuggestion suggestion = m_suggestions.at(row);
    // The list answered; a search still pending or running would cover the chosen street again.
    m_searchTimer.stop();
    ++m_searchGeneration;
    m_searching = false;
    m_refineTimer.stop();
    ++m_refineGeneration;
    m_locating = false;
    const quint64 generation = ++m_pickGeneration;
    m_fetchingDetails = true;
    refresh();
    // Passes the same token as the searches, tying the choice to the text look-ups made before it.
    runDetached(runDetails(generation, suggestion, m_token, m_lookups.details), QStringLiteral("detalhes do endereço"));
}

// Turns the picked suggestion into m_chosen and resets the number step to match it. A place that
// already has a number and a precise point is confirmed directly, without a second look-up;
// otherwise refine decides whether to geocode or to ask for a number.
QCoro::Task<> AddressPicker::runDetails(quint64 generation, PlaceSuggestion suggestion, QString token, DetailsFn details)
{
    QPointer<AddressPicker> self(this);
    std::optional<PlaceDetails> place;
    bool failed = false;
    QString failure;
    try {
        if (details) {
            auto request = details(suggestion.placeId, token);
            place = co_await std::move(request);
        }
    } catch (const std::exception &e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
        // A notice about a suggestion the user has already left would only confuse, so a
        // superseded failure is logged but not shown.
        if (self && generation == m_pickGeneration)
            AppToasts::showError(e);
    }
    if (failed)
        qCWarning(lcHttp).noquote() << "detalhes do endereço falharam:" << failure;
    if (!self || generation != m_pickGeneration)
        co_return;
    m_fetchingDetails = false;
    if (!place) {
        // The look-up told the user already; the picker stays as it was.
        refresh();
        co_return;
    }
    // Writing the text from code emits no textEdited, so this neither starts a new search nor
    // clears the choice made below. Without a formatted address the suggestion's own description
    // is shown.
    m_search->setText(place->formattedAddress.value_or(suggestion.description));
    m_suggestions.clear();
    m_nothingFound = false;
    m_chosen = place;
    m_number->setText(place->number.value_or(QString()));
    m_noNumber->setChecked(false);
    m_number->setEnabled(true);
    m_confirmed.reset();
    // A place with a number but an imprecise point goes to refine, which geocodes it again with
    // that number. One without a number goes there too, and ends up waiting for the user to type
    // it.
    if (place->hasNumber && place->isPrecise())
        confirm(*place);
    else
        refine();
    refresh();
}

void AddressPicker::onNumberStepEdited()
{
    // The answer to the number or complement as they were is no longer wanted.
    ++m_refineGeneration;
    m_locating = false;
    // Starting a running timer begins its wait again, so typing "123" without pausing gives one
    // look-up for "123" and none for "1" or "12".
    m_refineTimer.start(Timing::scaled(600ms));
    refresh();
}

// Reached from the timer, the checkbox and runDetails. It takes a new generation before deciding
// anything, so even when no request follows, an earlier answer can no longer confirm a place.
void AddressPicker::refine()
{
    m_refineTimer.stop();
    const quint64 generation = ++m_refineGeneration;
    if (!m_chosen)
        return;
    const QString number = m_number->text().trimmed();
    const bool noNumber = m_noNumber->isChecked();
    // Without a number there is nothing to geocode unless the user said there is none, so the
    // point is withdrawn and the status asks for the number.
    if (number.isEmpty() && !noNumber) {
        m_locating = false;
        forgetConfirmed();
        refresh();
        return;
    }
    m_locating = true;
    refresh();
    // The chosen place, number and complement are handed over as copies, so the answer is combined
    // with the values it was asked for and not with what the fields hold by then.
    runDetached(runGeocode(generation, geocodeText(*m_chosen, number, noNumber), *m_chosen, number,
                           m_complement->text().trimmed(), noNumber, m_lookups.geocode),
                QStringLiteral("localização do endereço"));
}

// Builds the confirmed place from two sources: the point, its precision and the formatted address
// come from the geocoder, while street, neighbourhood, city, state and postal code stay as in the
// suggestion. Number and complement are the user's own.
QCoro::Task<> AddressPicker::runGeocode(quint64 generation, QString address, PlaceDetails chosen, QString number,
                                        QString complement, bool noNumber, GeocodeFn geocode)
{
    QPointer<AddressPicker> self(this);
    std::optional<PlaceDetails> found;
    try {
        if (geocode) {
            auto request = geocode(address);
            found = co_await std::move(request);
        }
    } catch (const std::exception &e) {
        qCWarning(lcHttp).noquote() << "localização do endereço falhou:" << e.what();
    }
    if (!self || generation != m_refineGeneration)
        co_return;
    m_locating = false;
    // A failed request and an address the geocoder does not know end the same way: the previous
    // point is withdrawn, so it cannot be saved for a number it does not belong to.
    if (!found) {
        forgetConfirmed();
        refresh();
        co_return;
    }
    PlaceDetails place;
    place.formattedAddress = found->formattedAddress;
    place.latitude = found->latitude;
    place.longitude = found->longitude;
    place.precision = found->precision;
    place.street = chosen.street;
    place.neighborhood = chosen.neighborhood;
    place.city = chosen.city;
    place.state = chosen.state;
    place.postalCode = chosen.postalCode;
    // With "Sem número" checked the number stays unset and hasNumber is false; for "12" the place
    // carries both "12" and true.
    if (!noNumber)
        place.number = number;
    if (!complement.isEmpty())
        place.complement = complement;
    place.hasNumber = !noNumber;
    // The street line shows the address the point belongs to, with the number just typed, not
    // the one of the suggestion picked before.
    if (place.formattedAddress && !place.formattedAddress->trimmed().isEmpty())
        m_search->setText(*place.formattedAddress);
    confirm(place);
    refresh();
}

// The place is stored before the callback runs, so an owner that asks for confirmedPlace() inside
// onConfirmed already gets the new one.
void AddressPicker::confirm(const PlaceDetails &place)
{
    m_confirmed = place;
    // The messages of a save stopped for want of a confirmed place are answered now.
    m_search->setErrorText(std::nullopt);
    m_number->setErrorText(std::nullopt);
    if (m_onConfirmed)
        m_onConfirmed(place);
}

// Tells the owner even when nothing was confirmed before, so onCleared can come several times in a
// row.
void AddressPicker::forgetConfirmed()
{
    m_confirmed.reset();
    if (m_onCleared)
        m_onCleared();
}

// Derives what is shown from the state fields and changes none of them, so it can be called after
// any change, as often as needed.
void AddressPicker::refresh()
{
    m_searchSpinner->setVisible(m_searching || m_fetchingDetails);
    m_locatingSpinner->setVisible(m_locating);
    m_nothing->setVisible(m_nothingFound && !m_searching && !m_chosen);
    m_numberStep->setVisible(m_chosen.has_value());
    refreshList();
    refreshStatus();
}

void AddressPicker::refreshList()
{
    // Rebuilt only when the suggestions changed, so a row keeps its keyboard focus otherwise.
    bool same = m_list->count() == m_suggestions.size();
    for (int i = 0; same && i < m_list->count(); ++i)
        same = m_list->item(i)->data(Qt::UserRole).toString() == m_suggestions.at(i).placeId
               && m_list->item(i)->text() == m_suggestions.at(i).description;
    if (!same) {
        const bool hadFocus = m_list->hasFocus();
        m_list->clear();
        for (const PlaceSuggestion &suggestion : m_suggestions) {
            auto *item = new QListWidgetItem(suggestion.description, m_list);
            item->setData(Qt::UserRole, suggestion.placeId);
            item->setToolTip(suggestion.description);
            item->setSizeHint(QSize(0, kSuggestionRow));
        }
        // An empty list is hidden below and would take the keyboard focus with it, so the focus
        // returns to the street first.
        if (hadFocus && m_suggestions.isEmpty())
            m_search->setFocus(Qt::OtherFocusReason);
    }
    // Seven suggestions give min(7, 5) = 5 rows and a height of 5 * 44 + 10 = 230. The 10 is the 1
    // pixel border and 4 pixel padding of the style sheet, at the top and at the bottom; change
    // them together.
    const int rows = std::min<int>(static_cast<int>(m_suggestions.size()), kVisibleSuggestions);
    m_list->setFixedHeight(rows * kSuggestionRow + 10);
    m_list->setVisible(!m_suggestions.isEmpty());
}

void AddressPicker::refreshStatus()
{
    // The saved point counts as confirmed until the street is edited.
    const bool confirmed = m_confirmed.has_value() || (m_hasSavedPoint && keepsSavedAddress() && !m_savedAddress.isEmpty());
    m_status->setText(statusText());
    // An approximate point also counts as confirmed here: it gets the green check, and only the
    // text tells it apart.
    const QColor colour = confirmed ? AppColors::success() : AppColors::warning();
    m_statusIcon->setPixmap(AppIcons::pixmap(confirmed ? AppIcons::checkCircle : AppIcons::alert, colour, 18));
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::css(confirmed ? AppColors::input() : colour)));
    m_status->setProperty("confirmed", confirmed);
}

bool AddressPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Down from the street goes into the suggestions.
        if (key->key() == Qt::Key_Down && m_list->isVisible() && m_list->count() > 0) {
            m_list->setFocus(Qt::TabFocusReason);
            // A list with focus but no current row would give Enter nothing to activate. A row
            // that was already current is kept.
            if (!m_list->currentItem())
                m_list->setCurrentRow(0);
            // Swallows the key, so the line edit does not handle it as well; in other cases the
            // event goes on as usual.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
