#pragma once

#include "models/customer.h"
#include "models/enums/provider_enum.h"

#include <QCoroTask>
#include <QFrame>
#include <QTimer>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class Spinner;

// The customer picker: closed, the chosen customer (or "Todos os Clientes") with an arrow and a
// clear button; open, a search field over a list that the backend fills 20 at a time.
class CustomerSearchDropdown : public QWidget
{
    Q_OBJECT
public:
    explicit CustomerSearchDropdown(QWidget *parent = nullptr);
    ~CustomerSearchDropdown() override;

    std::optional<Customer> selected() const { return m_selected; }
    void setSelected(const std::optional<Customer> &customer);
    // Searches only the customers of that marketplace.
    void setProviderFilter(std::optional<ProviderEnum> provider);

    void open();
    void close();
    bool isOpen() const;

    // The next page of the current search; nothing once the backend said there is no more.
    void loadMore();

    QString closedText() const;
    QFrame *popup() const { return m_popup; }
    QLineEdit *searchField() const { return m_search; }
    QListWidget *list() const { return m_list; }

signals:
    void changed(const std::optional<Customer> &customer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPopup();
    void startQuery(const QString &text);
    void choose(int row);
    void refreshClosed();
    void refreshState();
    QCoro::Task<> fetch(quint64 generation, int page, QString query);

    std::optional<Customer> m_selected;
    std::optional<ProviderEnum> m_provider;

    QFrame *m_button = nullptr;
    QLabel *m_name = nullptr;
    QToolButton *m_clear = nullptr;
    QFrame *m_popup = nullptr;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_error = nullptr;
    QTimer m_debounce;

    // A new query or closing the picker moves the generation on; answers of an older one are dropped.
    quint64 m_generation = 0;
    quint64 m_loadingGeneration = 0;
    bool m_loading = false;
    bool m_failed = false;
    QString m_query;
    QList<Customer> m_items;
    bool m_hasMore = true;
};
