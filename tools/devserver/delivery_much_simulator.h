#pragma once

#include "http_router.h"

#include <QObject>

struct DevContext;
struct ProviderRecord;

// Delivery Much's API: the open order documents of a connection, their steps, and the stores
// ("companies") with their times and online switch. The bearer is the connection's token.
class DeliveryMuchSimulator : public QObject
{
    Q_OBJECT

public:
    explicit DeliveryMuchSimulator(DevContext &context, QObject *parent = nullptr);

    void addRoutes(HttpRouter &router);
    void clear();

    Json addDocument(int providerId, Json document);
    void addCompany(int providerId, Json company);
    // A change from Delivery Much's side (the simulation, the control endpoints).
    bool setState(const std::string &id, const std::string &status, const std::string &stage);
    std::vector<std::string> documentIds(const std::string &stage) const;

private:
    struct Document {
        int providerId;
        Json data;
    };
    struct Company {
        int providerId;
        Json data;
    };
    const ProviderRecord *providerFor(const HttpRequest &request) const;
    Document *document(int providerId, const std::string &id);
    Company *company(int providerId, const std::string &uuid);
    HttpReply step(HttpRequest &request, const std::string &action);

    DevContext &m_context;
    std::vector<Document> m_documents;
    std::vector<Company> m_companies;
};
