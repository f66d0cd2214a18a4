#pragma once

#include "models/catalog/place_result.h"

#include <QCoroTask>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class CheckboxControl;
class CustomTextField;
class QLabel;
class QListWidget;
class Spinner;

// The store address: a street search with suggestions, then the number step, until the
// geocoder confirms a point that delivery by distance can use.
//
// Every answer is matched to the input that asked for it: typing, picking another suggestion or
// editing the number supersedes what is on its way, and a superseded answer is dropped, so a
// late answer can never confirm a place the user has moved away from.
class AddressPicker : public QWidget
{
    Q_OBJECT
public:
    // The look-ups, as the catalog controller offers them. Search never fails (errors give an
    // empty list); details gives none after showing its own notice; geocode gives none quietly.
    using SearchFn = std::function<QCoro::Task<QList<PlaceSuggestion>>(QString text, QString searchToken)>;
    using DetailsFn = std::function<QCoro::Task<std::optional<PlaceDetails>>(QString placeId, QString searchToken)>;
    using GeocodeFn = std::function<QCoro::Task<std::optional<PlaceDetails>>(QString address)>;
    struct Lookups {
        SearchFn search;
        DetailsFn details;
        GeocodeFn geocode;
    };

    AddressPicker(const QString &address, Lookups lookups, std::function<void(const PlaceDetails &)> onConfirmed,
                  std::function<void()> onCleared, QString searchToken, QWidget *parent = nullptr);
    ~AddressPicker() override;

    // One per store form: the time in microseconds, "-", a random number.
    static QString newSearchToken();
    // "street, number, neighbourhood, city, state" of the chosen place, empty parts left out;
    // "s/n" stands for the number when there is none.
    static QString geocodeText(const PlaceDetails &chosen, const QString &number, bool noNumber);

    QString searchText() const;
    QList<PlaceSuggestion> suggestions() const { return m_suggestions; }
    std::optional<PlaceDetails> chosenPlace() const { return m_chosen; }
    std::optional<PlaceDetails> confirmedPlace() const { return m_confirmed; }
    bool isSearching() const { return m_searching; }
    bool isLocating() const { return m_locating; }
    QString statusText() const;

    CustomTextField *searchField() const { return m_search; }
    QListWidget *suggestionList() const { return m_list; }
    CustomTextField *numberField() const { return m_number; }
    CustomTextField *complementField() const { return m_complement; }
    CheckboxControl *noNumberBox() const { return m_noNumber; }

    // Picks the suggestion at `row`, as a click on it does.
    void pick(int row);

    // The address handed in already has a point on the map: until the street is edited the
    // status says it is confirmed rather than asking for it again.
    void setSavedPoint(bool saved);
    // The street still reads as handed in (or was typed back to it) and nothing else is chosen.
    bool keepsSavedAddress() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onStreetEdited(const QString &text);
    void startSearch();
    void onNumberStepEdited();
    void refine();
    void confirm(const PlaceDetails &place);
    void forgetConfirmed();
    void refresh();
    void refreshList();
    void refreshStatus();
    QCoro::Task<> runSearch(quint64 generation, QString text, QString token, SearchFn search);
    QCoro::Task<> runDetails(quint64 generation, PlaceSuggestion suggestion, QString token, DetailsFn details);
    QCoro::Task<> runGeocode(quint64 generation, QString address, PlaceDetails chosen, QString number,
                             QString complement, bool noNumber, GeocodeFn geocode);

    Lookups m_lookups;
    std::function<void(const PlaceDetails &)> m_onConfirmed;
    std::function<void()> m_onCleared;
    QString m_token;

    QList<PlaceSuggestion> m_suggestions;
    std::optional<PlaceDetails> m_chosen;
    std::optional<PlaceDetails> m_confirmed;
    bool m_searching = false;
    bool m_fetchingDetails = false;
    bool m_locating = false;
    QString m_savedAddress;
    bool m_hasSavedPoint = false;
    // The street text differs from the one handed in.
    bool m_edited = false;
    // The last search for the current text came back empty.
    bool m_nothingFound = false;

    // Each request carries the generation it was made in; an answer from an older one is stale.
    quint64 m_searchGeneration = 0;
    quint64 m_pickGeneration = 0;
    quint64 m_refineGeneration = 0;
    QTimer m_searchTimer;
    QTimer m_refineTimer;

    CustomTextField *m_search = nullptr;
    Spinner *m_searchSpinner = nullptr;
    QLabel *m_nothing = nullptr;
    QListWidget *m_list = nullptr;
    QWidget *m_numberStep = nullptr;
    CustomTextField *m_number = nullptr;
    Spinner *m_locatingSpinner = nullptr;
    CheckboxControl *m_noNumber = nullptr;
    CustomTextField *m_complement = nullptr;
    QLabel *m_statusIcon = nullptr;
    QLabel *m_status = nullptr;
};
