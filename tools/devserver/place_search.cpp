/*
 * Answers address suggestions, place details and geocoding from a fixed table, without calling any
 * outside service. search hands out place ids that details looks up exactly, while geocode takes
 * free text and picks the best-fitting row. Typed text and table text both pass through folded
 * before they are compared, and detailsJson gives details and geocode the same reply shape.
 */
#include "place_search.h"

#include <QRegularExpression>

#include <vector>

namespace {

// Text fields point at UTF-8 literals and must not be null: a missing number is an empty string,
// which the code detects by reading its first character.
struct KnownPlace {
    const char *placeId;
    const char *street;
    const char *number; // empty: the street itself
    const char *neighborhood;
    const char *city;
    const char *state;
    const char *postalCode;
    double latitude;
    double longitude;
};

// Built on the first call and kept until the program ends, so geocode can hold a pointer to a row.
// Row order matters: search lists matches in this order, and geocode keeps the first match unless
// a later one fits better.
const std::vector<KnownPlace> &knownPlaces()
{
    static const std::vector<KnownPlace> places{
        {"pl-bh-savassi-pernambuco-1020", "Rua Pernambuco", "1020", "Savassi", "Belo Horizonte", "MG", "30130-151", -19.9365, -43.9347},
        {"pl-bh-centro-bahia-360", "Rua da Bahia", "360", "Centro", "Belo Horizonte", "MG", "30160-010", -19.9213, -43.9374},
        {"pl-bh-lourdes-olegario-maciel", "Rua Olegário Maciel", "", "Lourdes", "Belo Horizonte", "MG", "30180-110", -19.9296, -43.9468},
        {"pl-bh-funcionarios-cristovao-colombo-550", "Avenida Cristóvão Colombo", "550", "Funcionários", "Belo Horizonte", "MG", "30140-150", -19.9345, -43.9352},
        {"pl-bh-santa-tereza-marmore-450", "Rua Mármore", "450", "Santa Tereza", "Belo Horizonte", "MG", "31010-220", -19.9142, -43.9162},
        {"pl-sp-paulista-1578", "Avenida Paulista", "1578", "Bela Vista", "São Paulo", "SP", "01310-200", -23.5614, -46.6559},
        {"pl-sp-augusta", "Rua Augusta", "", "Consolação", "São Paulo", "SP", "01305-000", -23.5536, -46.6553},
        {"pl-sp-pinheiros-teodoro-sampaio-900", "Rua Teodoro Sampaio", "900", "Pinheiros", "São Paulo", "SP", "05405-050", -23.5586, -46.6783},
        {"pl-rj-copacabana-nossa-senhora-680", "Avenida Nossa Senhora de Copacabana", "680", "Copacabana", "Rio de Janeiro", "RJ", "22050-001", -22.9694, -43.1868},
        {"pl-rj-botafogo-voluntarios", "Rua Voluntários da Pátria", "", "Botafogo", "Rio de Janeiro", "RJ", "22270-010", -22.9553, -43.1922},
        {"pl-poa-cidade-baixa-lima-e-silva-300", "Rua Lima e Silva", "300", "Cidade Baixa", "Porto Alegre", "RS", "90050-100", -30.0402, -51.2226},
        {"pl-ssa-rio-vermelho-oswaldo-cruz-120", "Rua Oswaldo Cruz", "120", "Rio Vermelho", "Salvador", "BA", "41940-000", -13.0108, -38.4901},
        {"pl-rec-boa-viagem-conselheiro-aguiar-2000", "Avenida Conselheiro Aguiar", "2000", "Boa Viagem", "Recife", "PE", "51020-020", -8.1127, -34.8963},
        {"pl-cwb-batel-vicente-machado-700", "Avenida Vicente Machado", "700", "Batel", "Curitiba", "PR", "80420-010", -25.4384, -49.2853},
    };
    return places;
}

// Lower case without accents, so "sao paulo" finds "São Paulo".
QString folded(const QString &text)
{
    QString out;
    // Form D splits "ã" into "a" and a combining tilde, which the category test drops.
    // simplified() then trims the ends and reduces inner runs of spaces to one.
    for (const QChar c : text.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c.toLower());
    return out.simplified();
}

QString description(const KnownPlace &p)
{
    QString street = QString::fromUtf8(p.street);
    if (*p.number)
        street += QStringLiteral(", ") + QString::fromUtf8(p.number);
    return QStringLiteral("%1 - %2, %3 - %4, %5").arg(street, QString::fromUtf8(p.neighborhood), QString::fromUtf8(p.city),
                                                      QString::fromUtf8(p.state), QString::fromUtf8(p.postalCode));
}

// Number and position are passed apart from the row because geocode supplies the typed number and
// a shifted point; everything else, postal code included, stays the row's. An empty number becomes
// null with has_number false.
Json detailsJson(const KnownPlace &p, const QString &number, const char *precision, double latitude, double longitude)
{
    QString street = QString::fromUtf8(p.street);
    QString formatted = street;
    if (!number.isEmpty())
        formatted += QStringLiteral(", ") + number;
    formatted += QStringLiteral(" - %1, %2 - %3, %4, Brasil")
                     .arg(QString::fromUtf8(p.neighborhood), QString::fromUtf8(p.city), QString::fromUtf8(p.state),
                          QString::fromUtf8(p.postalCode));
    return Json{
        {"formatted_address", formatted.toStdString()},
        {"latitude", latitude},
        {"longitude", longitude},
        {"street", p.street},
        {"number", number.isEmpty() ? Json() : Json(number.toStdString())},
        {"neighborhood", p.neighborhood},
        {"city", p.city},
        {"state", p.state},
        {"postal_code", p.postalCode},
        {"has_number", !number.isEmpty()},
        {"precision", precision},
    };
}

} // namespace

Json PlaceSearch::search(const QString &query)
{
    Json results = Json::array();
    const QString wanted = folded(query);
    // Every string contains the empty one, so without this test a blank query would return the
    // first five rows.
    if (wanted.isEmpty())
        return results;
    for (const KnownPlace &p : knownPlaces()) {
        // The query must occur as one unbroken piece of the description: "savassi, belo" matches,
        // but "savassi belo" does not, because of the comma.
        if (!folded(description(p)).contains(wanted))
            continue;
        results.push_back({{"place_id", p.placeId}, {"description", description(p).toStdString()}});
        if (results.size() == 5)
            break;
    }
    return results;
}

std::optional<Json> PlaceSearch::details(const QString &placeId)
{
    for (const KnownPlace &p : knownPlaces()) {
        if (placeId == QLatin1String(p.placeId))
            return detailsJson(p, QString::fromUtf8(p.number), *p.number ? "ROOFTOP" : "GEOMETRIC_CENTER",
                               p.latitude, p.longitude);
    }
    return std::nullopt;
}

// Reads the address as comma-separated parts: the street first, then perhaps a number, with all
// that follows the street serving to tell cities apart. Gives nullopt when no street in the table
// fits.
std::optional<Json> PlaceSearch::geocode(const QString &address)
{
    const QStringList parts = address.split(u',');
    const QString street = folded(parts.value(0));
    // Short pieces match too much: the letter "a" alone occurs in every street of the table.
    if (street.size() < 3)
        return std::nullopt;
    // Accepts up to six digits and one optional letter, so "123b" becomes "123B". A part such as
    // "45 - Centro" does not match and leaves the number empty, which lowers the precision to
    // GEOMETRIC_CENTER.
    static const QRegularExpression numberPattern(QStringLiteral("^\\s*(\\d{1,6}[A-Za-z]?)\\s*$"));
    QString number;
    if (const auto match = numberPattern.match(parts.value(1)); match.hasMatch())
        number = match.captured(1).toUpper();
    const QString rest = folded(parts.mid(1).join(u' '));
    const KnownPlace *best = nullptr;
    for (const KnownPlace &p : knownPlaces()) {
        const QString known = folded(QString::fromUtf8(p.street));
        // Containment is tested both ways, so "augusta" finds "Rua Augusta" and so does the longer
        // "rua augusta loja 2".
        if (!known.contains(street) && !street.contains(known))
            continue;
        // Several cities share a street name: the one whose city or neighbourhood was typed wins.
        if (!best || rest.contains(folded(QString::fromUtf8(p.city))) || rest.contains(folded(QString::fromUtf8(p.neighborhood))))
            best = &p;
        // A city match settles the search. A neighbourhood match does not, so a later row in the
        // typed city can still replace it.
        if (rest.contains(folded(QString::fromUtf8(p.city))))
            break;
    }
    if (!best)
        return std::nullopt;
    if (number.isEmpty())
        return detailsJson(*best, {}, "GEOMETRIC_CENTER", best->latitude, best->longitude);
    // Along the street by the number, about a metre per unit, so different numbers differ.
    const double shift = (number.toInt() % 2000) * 0.00001;
    // The remainder keeps the shift below 0.02 degrees: 1500 moves the latitude by 0.015 and the
    // longitude by 0.0075, while 2300 counts as 300 and moves them by 0.003 and 0.0015.
    return detailsJson(*best, number, "ROOFTOP", best->latitude + shift, best->longitude + shift / 2);
}
