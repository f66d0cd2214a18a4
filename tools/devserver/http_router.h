#pragma once

#include "http_types.h"

#include <functional>
#include <vector>

// Method + path pattern -> handler. A pattern segment written {name} matches any one segment
// and lands in HttpRequest::params; a trailing slash makes no difference.
class HttpRouter
{
public:
    using Handler = std::function<HttpReply(HttpRequest &)>;

    void add(const QByteArray &method, const QString &pattern, Handler handler);
    // Fills the request's params and answers; 404 or 405 with a JSON message when nothing fits.
    HttpReply dispatch(HttpRequest &request) const;

private:
    struct Route {
        QByteArray method;
        QStringList segments;
        Handler handler;
    };
    static bool match(const Route &route, const QStringList &segments,
                      std::map<std::string, std::string> &params);

    std::vector<Route> m_routes;
};
