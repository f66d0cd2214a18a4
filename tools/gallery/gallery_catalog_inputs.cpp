/*
 * Builds the gallery shots of the store settings inputs, each placed on the same scrolling
 * settings card. Builders create an input with fixed data and wrap it in the card; where a state
 * can only be reached by use, a second step types, picks or clicks on the finished page. The
 * address picker gets canned lookup functions in place of a network, and their flags choose which
 * state it ends in. Its steps wait on the event loop between actions, so their order and delays
 * matter.
 */
#include "gallery_catalog_inputs.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "views/components/catalog_inputs/address_picker.h"
#include "views/components/catalog_inputs/brand_color_field.h"
#include "views/components/catalog_inputs/copyable_link.h"
#include "views/components/catalog_inputs/hours_editor.h"
#include "views/components/inputs/checkbox_control.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/form_field.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

namespace {
const QSize kCiWindow(1100, 760);

// A settings page: a title, then a card holding the input.
QWidget *ciCard(const QString &title, const QString &subtitle, QWidget *content)
{
    // The page has no parent, so whoever takes the returned widget owns it together with
    // everything below, including the content passed in.
    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("ciPage"));
    page->setStyleSheet(QStringLiteral("#ciPage { background: %1; } #ciCard { background: %2; border: 1px solid %3; "
                                       "border-radius: 16px; }")
                            .arg(AppColors::css(AppColors::background()), AppColors::css(AppColors::surface()),
                                 AppColors::css(AppColors::border())));
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(page);
    // Lets the body follow the width of the scroll area, so a narrow shot lays the input out again
    // instead of cutting it off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *body = new QWidget();
    // Same object name as the page on purpose: the background rule then also paints the body that
    // the scroll area shows. A lookup by this name can therefore match two widgets.
    body->setObjectName(QStringLiteral("ciPage"));
    scroll->setWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(32, 28, 32, 28);
    column->setSpacing(16);
    auto *heading = new QLabel(title, body);
    AppStyles::header().applyTo(heading);
    column->addWidget(heading);
    auto *card = new QFrame(body);
    card->setObjectName(QStringLiteral("ciCard"));
    auto *inside = new QVBoxLayout(card);
    inside->setContentsMargins(24, 20, 24, 20);
    inside->setSpacing(12);
    // An empty subtitle adds no label at all, so it leaves no gap above the input.
    if (!subtitle.isEmpty()) {
        auto *note = new QLabel(subtitle, card);
        note->setWordWrap(true);
        note->setProperty("muted", true);
        note->setFont(AppStyles::font(13, QFont::Normal));
        inside->addWidget(note);
    }
    // Ownership of the input passes to the card here.
    content->setParent(card);
    inside->addWidget(content);
    column->addWidget(card);
    column->addStretch(1);
    return page;
}

// Builds a flat list of ten spans and groups it by day: two each from Tuesday to Friday make
// eight, then one each for Saturday and Sunday. Monday is absent, which is how a closed day is
// expressed. Saturday runs from 18:00 to 02:00, so its end is earlier than its start because it
// passes midnight.
WeeklyHours ciWeek()
{
    const auto span = [](const char *day, const char *start, const char *end) {
        return StoreHour{QString::fromLatin1(day), QString::fromLatin1(start), QString::fromLatin1(end)};
    };
    QList<StoreHour> flat;
    for (const char *day : {"tuesday", "wednesday", "thursday", "friday"})
        flat << span(day, "11:30", "15:00") << span(day, "18:00", "23:00");
    flat << span("saturday", "18:00", "02:00") << span("sunday", "11:00", "16:00");
    return HoursEditor::groupByDay(flat);
}

QWidget *ciHoursPage(bool withError)
{
    auto *editor = new HoursEditor(ciWeek());
    auto *page = ciCard(QStringLiteral("Horário de entrega"),
                        QStringLiteral("Segunda fechada, almoço e jantar de terça a sexta, sábado até as 2h."), editor);
    if (withError) {
        // Finds the closing time to spoil by its text. Only Sunday ends at 16:00 in ciWeek(), so
        // one field matches and the loop stops there. If that hour changes, nothing matches and
        // the shot shows no error.
        for (auto *field : editor->findChildren<CustomTextField *>(QStringLiteral("hoursEnd"))) {
            if (field->text() == QLatin1String("16:00")) {
                field->lineEdit()->setText(QStringLiteral("16:3"));
                break;
            }
        }
        // Runs the checks of the fields inside the editor, after the bad "16:3" is in place.
        FormField::validateAll(editor);
    }
    return page;
}

// One fixed street, with or without a house number. With "1000" the address reads "Rua Pernambuco,
// 1000 - Savassi, ..." and hasNumber is true. With null the number stays unset, the address says
// "s/n" and hasNumber is false. The coordinates are the same in both cases; only the precision
// text tells an exact place from a rough one.
PlaceDetails ciPlace(const char *number, const char *precision)
{
    PlaceDetails d;
    d.street = QStringLiteral("Rua Pernambuco");
    if (number)
        d.number = QString::fromLatin1(number);
    d.neighborhood = QStringLiteral("Savassi");
    d.city = QStringLiteral("Belo Horizonte");
    d.state = QStringLiteral("MG");
    d.postalCode = QStringLiteral("30130-150");
    d.formattedAddress = QStringLiteral("Rua Pernambuco, %1 - Savassi, Belo Horizonte - MG, 30130-150")
                             .arg(number ? QString::fromLatin1(number) : QStringLiteral("s/n"));
    d.latitude = -19.9352;
    d.longitude = -43.9338;
    d.hasNumber = number != nullptr;
    d.precision = QString::fromLatin1(precision);
    return d;
}

// Answers at once, as the devserver would on loopback.
AddressPicker::Lookups ciLookups(bool findsNothing, bool detailsWithNumber, bool preciseGeocode)
{
    // The flags are captured by value because the lambdas live on in the picker after this
    // function returns.
    AddressPicker::Lookups l;
    // The typed text does not filter anything: the answer is either empty or the same four
    // streets.
    l.search = [findsNothing](QString text, QString) -> QCoro::Task<QList<PlaceSuggestion>> {
        if (findsNothing)
            co_return QList<PlaceSuggestion>{};
        Q_UNUSED(text);
        co_return QList<PlaceSuggestion>{
            {QStringLiteral("a"), QStringLiteral("Rua Pernambuco - Savassi, Belo Horizonte - MG, Brasil")},
            {QStringLiteral("b"), QStringLiteral("Rua Pernambuco - Funcionários, Belo Horizonte - MG, Brasil")},
            {QStringLiteral("c"), QStringLiteral("Rua Pernambuco - Centro, Contagem - MG, Brasil")},
            {QStringLiteral("d"), QStringLiteral("Rua Pernambucanas, Vila Nova Conceição, Nova Lima - MG, Brasil, perto da "
                                                 "praça principal")},
        };
    };
    // Details and geocode differ in one point. Details may come without a number, and then with
    // the precision "GEOMETRIC_CENTER"; geocode gives number 1000 in either case and changes only
    // its precision, "ROOFTOP" or "APPROXIMATE".
    l.details = [detailsWithNumber](QString, QString) -> QCoro::Task<std::optional<PlaceDetails>> {
        co_return ciPlace(detailsWithNumber ? "1000" : nullptr, detailsWithNumber ? "ROOFTOP" : "GEOMETRIC_CENTER");
    };
    l.geocode = [preciseGeocode](QString) -> QCoro::Task<std::optional<PlaceDetails>> {
        co_return ciPlace("1000", preciseGeocode ? "ROOFTOP" : "APPROXIMATE");
    };
    return l;
}

// The two flags without defaults steer search and details, and the last one steers geocode. Each
// page asks for its own search token.
QWidget *ciAddressPage(bool findsNothing, bool detailsWithNumber, const QString &start = {}, bool preciseGeocode = true)
{
    auto *picker = new AddressPicker(start, ciLookups(findsNothing, detailsWithNumber, preciseGeocode), nullptr, nullptr,
                                     AddressPicker::newSearchToken());
    return ciCard(QStringLiteral("Endereço da loja"), QString(), picker);
}

AddressPicker *ciPicker(QWidget *root) { return root->findChild<AddressPicker *>(); }

// Sends real key events, so the field reacts as it does to a person typing. The 520 ms wait then
// runs the event loop to let the search happen; the shots call pick(0) right afterwards and count
// on the list being there.
void ciTypeStreet(QWidget *root, const char *text)
{
    AddressPicker *picker = ciPicker(root);
    if (!picker)
        return;
    picker->searchField()->lineEdit()->setFocus();
    QTest::keyClicks(picker->searchField()->lineEdit(), QString::fromUtf8(text));
    QTest::qWait(520);
}

// A typed code is put in and validated while the page is being built, so a bad one is already
// checked when the shot begins. With no typed text the field keeps the colour it was given, or
// none.
QWidget *ciColorPage(std::optional<QString> colour, const QString &typed = {})
{
    auto *field = new BrandColorField(std::move(colour), nullptr);
    if (!typed.isEmpty()) {
        field->codeField()->setText(typed);
        field->codeField()->validate();
    }
    return ciCard(QStringLiteral("Aparência"), QString(), field);
}

// Shows the two forms of the link together, regular and compact. The compact one is held to 420
// pixels while its address is much longer, so it has to deal with text that does not fit. The
// object names let a later step find one of the two, which share a type.
QWidget *ciLinkPage()
{
    auto *box = new QWidget();
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *label = new QLabel(QStringLiteral("Link do cardápio"), box);
    label->setFont(AppStyles::font(12, QFont::Medium));
    label->setProperty("muted", true);
    column->addWidget(label);
    auto *link = new CopyableLink(QStringLiteral("https://cantinadamarta.ridodor.com.br"), false, box);
    link->setObjectName(QStringLiteral("ciLinkRegular"));
    column->addWidget(link);
    auto *compact = new CopyableLink(
        QStringLiteral("https://cantinadamarta.ridodor.com.br/cardapio?mesa=12&origem=qrcode-balcao-principal-do-salao"),
        true, box);
    compact->setObjectName(QStringLiteral("ciLinkCompact"));
    compact->setMaximumWidth(420);
    column->addWidget(compact);
    return ciCard(QStringLiteral("Compartilhar"), QString(), box);
}
} // namespace

// The hours shots are taller than the others to fit a whole week. The address shots differ mostly
// in the flags passed to ciAddressPage() and in how far their steps go: typing only, picking the
// first street, or picking and then acting on the result.
QList<Gallery::Shot> GalleryCatalogInputs::shots()
{
    using Shot = Gallery::Shot;
    QList<Shot> list;
    list << Shot{QStringLiteral("catalog-hours-week"), QSize(1100, 1180), [] { return ciHoursPage(false); }, {}};
    list << Shot{QStringLiteral("catalog-hours-narrow"), QSize(800, 1180), [] { return ciHoursPage(false); }, {}};
    list << Shot{QStringLiteral("catalog-hours-error"), QSize(1100, 1180), [] { return ciHoursPage(true); }, {}};
    // Starts from an address already given, so there is no typing and no search.
    list << Shot{QStringLiteral("catalog-address-start"), kCiWindow,
                 [] { return ciAddressPage(false, false, QStringLiteral("Rua Pernambuco, 1000")); }, {}};
    list << Shot{QStringLiteral("catalog-address-results"), kCiWindow, [] { return ciAddressPage(false, false); },
                 [](QWidget *root) { ciTypeStreet(root, "Rua Pernamb"); }};
    list << Shot{QStringLiteral("catalog-address-nothing"), kCiWindow, [] { return ciAddressPage(true, false); },
                 [](QWidget *root) { ciTypeStreet(root, "Rua Xyzzy"); }};
    list << Shot{QStringLiteral("catalog-address-number"), kCiWindow, [] { return ciAddressPage(false, false); },
                 [](QWidget *root) {
                     // Details come back without a number here, so picking the first street leaves
                     // the picker still lacking one.
                     ciTypeStreet(root, "Rua Pernamb");
                     if (AddressPicker *picker = ciPicker(root))
                         picker->pick(0);
                 }};
    list << Shot{QStringLiteral("catalog-address-confirmed"), kCiWindow, [] { return ciAddressPage(false, true); },
                 [](QWidget *root) {
                     ciTypeStreet(root, "Rua Pernamb");
                     if (AddressPicker *picker = ciPicker(root)) {
                         // Here details include number 1000, so the pick gives a complete address.
                         // The complement is typed only after it, and the 700 ms wait lets the
                         // picker finish reacting to both.
                         picker->pick(0);
                         QTest::keyClicks(picker->complementField()->lineEdit(), QStringLiteral("Loja 2"));
                         QTest::qWait(700);
                     }
                 }};
    list << Shot{QStringLiteral("catalog-address-approximate"), kCiWindow,
                 [] { return ciAddressPage(false, false, QString(), false); },
                 [](QWidget *root) {
                     ciTypeStreet(root, "Rua Pernamb");
                     if (AddressPicker *picker = ciPicker(root)) {
                         picker->pick(0);
                         // Clicks near the left edge of the box, at (8, 12), where the default
                         // would be the centre of the widget. Details gave no number and geocode
                         // is set to answer "APPROXIMATE".
                         QTest::mouseClick(picker->noNumberBox(), Qt::LeftButton, {}, QPoint(8, 12));
                         QTest::qWait(50);
                     }
                 }};
    list << Shot{QStringLiteral("catalog-color-swatch"), QSize(900, 420), [] { return ciColorPage(QStringLiteral("#0F766E")); }, {}};
    list << Shot{QStringLiteral("catalog-color-default"), QSize(900, 420), [] { return ciColorPage(std::nullopt); }, {}};
    // "#fc5b3" has five digits after the sign, one short of a full six-digit code. It is passed
    // both as the saved colour and as typed text, since only the typed path calls validate().
    list << Shot{QStringLiteral("catalog-color-invalid"), QSize(900, 420),
                 [] { return ciColorPage(QStringLiteral("#fc5b3"), QStringLiteral("#fc5b3")); }, {}};
    list << Shot{QStringLiteral("catalog-link"), QSize(900, 420), [] { return ciLinkPage(); }, [](QWidget *root) {
                     // The click goes to the compact link, found by name, so one picture shows a
                     // clicked link beside an untouched one.
                     if (auto *compact = root->findChild<CopyableLink *>(QStringLiteral("ciLinkCompact")))
                         QTest::mouseClick(compact, Qt::LeftButton);
                 }};
    return list;
}
