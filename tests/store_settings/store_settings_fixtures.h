#pragma once

#include "models/catalog/secao_da_loja.h"

#include <QByteArray>
#include <QMetaType>
#include <functional>

class StoreForm;

// A step done on the open form, for the tables of the store settings tests.
using StoreEdit = std::function<void(StoreForm *)>;
Q_DECLARE_METATYPE(StoreEdit)
Q_DECLARE_METATYPE(SecaoDaLoja)

namespace StoreSettingsFixtures {

// A store with something in every section: a link, a point on the map, one district and one
// distance band, pickup on, cash and Pix, a notice ending at 22:30 of the store's clock (an
// offset of its own, so a zone shift would show), three publish steps to do.
inline const QByteArray kStore = R"json({
 "merchant": {"name": "Pizzaria Bella", "slug": "bella", "storefront_domain": "cardapio.localhost", "timezone": "America/Sao_Paulo"},
 "profile": {"description": "Forno a lenha", "notice": "Fechado no feriado", "notice_until": "2026-12-24T22:30:00-03:00",
   "notice_active": true, "brand_color": "#0F766E", "logo_url": null, "cover_url": null, "phone": "1933334444",
   "whatsapp": "19999998888", "latitude": -23.5, "longitude": -46.6, "formatted_address": "Rua A, 10 - Centro, Campinas - SP"},
 "available_timezones": [{"value": "America/Sao_Paulo", "label": "Brasília (GMT-3)"}, {"value": "America/Manaus", "label": "Manaus (GMT-4)"}],
 "channel": {"min_order_cents": 2000, "preparation_minutes": 20, "accepts_scheduling": true, "delivery_minutes": 30,
   "delivery_fee_mode": "neighborhood", "courier_extra_fee_cents": 300},
 "courier_available": true, "maps_available": true,
 "activation": {"published": false, "can_publish": false, "steps": [
   {"key": "link", "label": "Escolha o link do cardápio", "done": true},
   {"key": "endereco", "label": "Cadastre o endereço da loja", "done": false},
   {"key": "horario", "label": "Cadastre o horário de funcionamento", "done": false},
   {"key": "pagamento", "label": "Escolha as formas de pagamento", "done": false}]},
 "takeout": {"enabled": true, "min_order_cents": 1000, "preparation_minutes": 15,
   "hours": [{"day_of_week": "saturday", "start_time": "11:00", "end_time": "15:00"}]},
 "hours": [{"day_of_week": "monday", "start_time": "18:00", "end_time": "23:00"}],
 "delivery_areas": [
   {"id": 1, "kind": "neighborhood", "max_distance_km": null, "neighborhood": "Centro", "city": "Campinas", "fee_cents": 500,
    "min_order_cents": null, "delivery_minutes": null, "active": true},
   {"id": 2, "kind": "radius", "max_distance_km": 3, "neighborhood": null, "city": null, "fee_cents": 700,
    "min_order_cents": 3000, "delivery_minutes": 40, "active": true}],
 "payment_methods": [{"method": "cash", "label": "Dinheiro", "instructions": null, "active": true},
                     {"method": "pix_key", "label": null, "instructions": "pix@bella.com.br", "active": true}],
 "is_open": false, "next_opening_at": "2026-12-16T18:00:00-03:00",
 "available_payment_methods": [{"value": "pix_key", "label": "Pix (chave)"}, {"value": "cash", "label": "Dinheiro"},
                               {"value": "credit_card", "label": "Cartão de crédito"}]
})json";

// A store that has set nothing up yet: no link, no address, no areas, no payment.
inline const QByteArray kNewStore = R"({
 "merchant": {"name": "Loja nova", "slug": null, "storefront_domain": "cardapio.localhost"},
 "profile": {}, "channel": {}, "takeout": {}, "maps_available": false,
 "hours": [], "delivery_areas": [], "payment_methods": [],
 "available_payment_methods": [{"value": "cash", "label": "Dinheiro"}]
})";

} // namespace StoreSettingsFixtures
