/*
 * Supplies canned JSON replies and small lookups for tests of the store's coupons and schedules.
 * The constants are reply bodies for a server to hand out, and the functions inspect what came of
 * them: the requests received, the dialog on top and the toasts on show. Everything is inline, so
 * several test files can include it without clashing definitions.
 */
#pragma once

#include "fake_http_server.h"
#include "helpers/app_dialog.h"
#include "helpers/toast_card.h"

#include <QByteArray>
#include <QTest>
#include <nlohmann/json.hpp>

namespace StoreCouponsFixtures {

// Defined ahead of the two coupon replies because both splice this text into their own when they
// are initialised.
inline const QByteArray kTypes = R"([{"value":"fixed","label":"Valor fixo"},{"value":"percent","label":"Porcentagem"},
  {"value":"free_delivery","label":"Frete grátis"}])";

// Three coupons: a capped percentage with results, a fixed one switched off, free delivery unused.
inline const QByteArray kCoupons = R"({"coupons":[
  {"id":7,"code":"BEMVINDO15","type":"percent","percent":15,"max_discount_cents":2000,"min_order_cents":4000,
   "first_order_only":true,"once_per_customer":true,"max_uses":100,"uses":3,"ends_at":"2026-12-31T23:59:00-03:00",
   "active":true,"report":{"usos":3,"desconto_cents":4550,"receita_cents":31090,"novos":1,"voltaram":1}},
  {"id":8,"code":"MARTA5","type":"fixed","value_cents":500,"active":false,"uses":1,
   "report":{"usos":1,"desconto_cents":500,"receita_cents":4200,"novos":0,"voltaram":0}},
  {"id":9,"code":"FRETEGRATIS","type":"free_delivery","min_order_cents":0,"active":true}],
 "available_types":)" + kTypes + "}";

inline const QByteArray kNoCoupons = R"({"coupons":[],"available_types":)" + kTypes + "}";

// Lunch on weekdays used by two products and a category; breakfast unused, in a season.
inline const QByteArray kSchedules = R"({"availabilities":[
  {"id":3,"name":"Almoço executivo","start_date":null,"end_date":null,"hours":[
    {"day_of_week":"monday","start_time":"11:00","end_time":"15:00"},
    {"day_of_week":"tuesday","start_time":"11:00","end_time":"15:00"},
    {"day_of_week":"wednesday","start_time":"11:00","end_time":"15:00"},
    {"day_of_week":"thursday","start_time":"11:00","end_time":"15:00"},
    {"day_of_week":"friday","start_time":"11:00","end_time":"15:00"},
    {"day_of_week":"saturday","start_time":"18:00","end_time":"23:00"}],
   "used_by":{"items":2,"categories":1}},
  {"id":4,"name":"Festival de inverno","start_date":"2026-06-01","end_date":"2026-07-31","hours":[],
   "used_by":{"items":0,"categories":0}}]})";

inline const QByteArray kMenu = R"({"catalog":{"id":1,"categories":[]},"merchant":{"id":5,"name":"Cantina"}})";

// The request body as the wire carried it, re-dumped with its key order kept.
inline std::string bodyOf(const FakeHttpServer::Request &r)
{
    // The ordered type matters: plain nlohmann::json sorts keys by name. Dumping again drops the
    // whitespace, so tests compare keys, order and values but not layout. A body that isn't JSON
    // throws.
    return nlohmann::ordered_json::parse(r.body.toStdString()).dump();
}

inline AppDialog *topDialog(QWidget *root)
{
    // The last dialog in the list is taken as the top one; null means none is open.
    const auto dialogs = AppDialog::openOn(root);
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

inline QStringList calls(const FakeHttpServer &server)
{
    // One entry per request, such as "GET /api/settings", so a test can compare a whole sequence
    // at once.
    QStringList out;
    for (const auto &r : server.requests())
        out << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
    return out;
}

inline bool hasToast(QWidget *root, ToastCard::Kind kind, const QString &text)
{
    // Looks at the toasts at any depth under root. The text must equal the whole title or the
    // whole description; a part of either doesn't count.
    for (ToastCard *t : root->findChildren<ToastCard *>())
        if (t->kind() == kind && (t->title() == text || t->description() == text))
            return true;
    return false;
}

} // namespace StoreCouponsFixtures
