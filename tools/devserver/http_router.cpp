/*
 * Splits patterns and paths into segments and compares them one by one, in the order the routes
 * were added; the first route that fits both path and method answers.
 */
#include "http_router.h"

void HttpRouter::add(const QByteArray &method, const QString &pattern, Handler handler)
{
    m_routes.push_back({method, pattern.split(u'/', Qt::SkipEmptyParts), std::move(handler)});
}

bool HttpRouter::match(const Route &route, const QStringList &segments,
                       std::map<std::string, std::string> &params)
{
    if (route.segments.size() != segments.size())
        return false;
    // "/orders/{id}" against "/orders/42" gives id = "42". Values are collected aside, so a failed
    // match leaves params untouched.
    std::map<std::string, std::string> found;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &want = route.segments[i];
        if (want.startsWith(u'{') && want.endsWith(u'}'))
            found[want.mid(1, want.size() - 2).toStdString()] = segments[i].toStdString();
        else if (want != segments[i])
            return false;
    }
    params = std::move(found);
    return true;
}

HttpReply HttpRouter::dispatch(HttpRequest &request) const
{
    const QStringList segments = request.path.split(u'/', Qt::SkipEmptyParts);
    // Remembers that some route had this path under another method, which makes the answer 405
    // instead of 404.
    bool pathKnown = false;
    for (const Route &route : m_routes) {
        std::map<std::string, std::string> params;
        if (!match(route, segments, params))
            continue;
        pathKnown = true;
        if (route.method != request.method)
            continue;
        request.params = std::move(params);
        return route.handler(request);
    }
    if (pathKnown)
        return HttpReply::message(405, "Método não permitido para este endereço.");
    return HttpReply::message(404, "Endereço não encontrado.");
}
