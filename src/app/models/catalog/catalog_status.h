#pragma once

#include <QString>

// Whether a category, product, group or option is offered. JSON carries the member's name.
enum class CatalogStatusEnum { available, unavailable };

QString catalogStatusName(CatalogStatusEnum status);
// Anything unknown, or absent, reads as available.
CatalogStatusEnum catalogStatusFromName(const QString &name);
