/*
 * Supplies canned JSON menus in the shape of the catalog reply, which tests either script into the
 * fake server or parse directly. The strings are inline constants, so each stays one object
 * however many sources include the header. Ids, prices, usage counts and the order of entries are
 * part of the expectations: the drag test, for instance, starts from 10, 20, 30 and from 201, 202,
 * 203. Changing a value here means changing the tests that rely on it.
 */
#pragma once

#include <QByteArray>

namespace CatalogPageFixtures {

// Three categories: Pizzas (two of its own, one in the sub-category "Doces"), Bebidas and an
// empty Sobremesas; four groups with every kind of usage.
inline const QByteArray kMenu = R"({
 "catalog": {"id": 1, "uuid": null, "name": "Cardápio", "categories": [
  {"id": 10, "name": "Pizzas", "status": "available", "items": [
    {"id": 101, "category_id": 10, "name": "Margherita", "description": "Molho, muçarela e manjericão",
     "price_cents": 4500, "original_price_cents": 5200, "status": "available", "suggested": true, "serving": 2,
     "tags": ["vegetariano"], "images": [{"url": "http://127.0.0.1:9/nao-existe.jpg"}], "option_groups": []},
    {"id": 102, "category_id": 10, "name": "Calabresa", "price_cents": 4800, "original_price_cents": 4800,
     "status": "unavailable", "images": [], "option_groups": []}],
   "children": [{"id": 11, "name": "Doces", "items": [
    {"id": 103, "category_id": 11, "name": "Chocolate", "price_cents": 5000, "original_price_cents": 4000}]}]},
  {"id": 20, "name": "Bebidas", "items": [
    {"id": 201, "category_id": 20, "name": "Refrigerante", "price_cents": 700, "images": [{"url": "file:///etc/passwd"}]},
    {"id": 202, "category_id": 20, "name": "Suco", "price_cents": 900},
    {"id": 203, "category_id": 20, "name": "Água", "price_cents": 400}]},
  {"id": 30, "name": "Sobremesas", "items": []}],
  "option_groups": [
   {"id": 1, "name": "Borda", "min_permitted": 0, "max_permitted": 1, "options": [{"id": 1, "name": "Catupiry", "price_cents": 800}]},
   {"id": 2, "name": "Ponto", "min_permitted": 1, "max_permitted": 1, "used_in": 0, "options": []},
   {"id": 3, "name": "Molhos", "min_permitted": 0, "max_permitted": 3, "used_in": 1, "options": []},
   {"id": 4, "name": "Adicionais", "min_permitted": 1, "max_permitted": 3, "used_in": 2, "options": []}]},
 "merchant": {"id": 5, "name": "Pizzaria Bella", "storefront_url": "https://loja.exemplo.com.br/bella"},
 "available_tags": [{"value": "vegetariano", "label": "Vegetariano"}],
 "availabilities": []
})";

// Both lists are present but empty, so each tab has its empty state to show, and the null address
// leaves no shop link.
inline const QByteArray kEmptyMenu = R"({"catalog": {"id": 1, "categories": [], "option_groups": []},
 "merchant": {"id": 5, "name": "Pizzaria Bella", "storefront_url": null}})";

// The category has no "items" key, and the group list and shop address are left out too; loading
// must accept that.
inline const QByteArray kOnlyEmptyCategory = R"({"catalog": {"id": 1, "categories": [{"id": 30, "name": "Sobremesas"}]},
 "merchant": {"id": 5, "name": "Pizzaria Bella"}})";

} // namespace CatalogPageFixtures
