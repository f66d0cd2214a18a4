/*
 * Maps a status to its JSON name and back; both names survive the round trip.
 */
#include "catalog_status.h"

QString catalogStatusName(CatalogStatusEnum status)
{
    return status == CatalogStatusEnum::unavailable ? QStringLiteral("unavailable") : QStringLiteral("available");
}

CatalogStatusEnum catalogStatusFromName(const QString &name)
{
    return name == QLatin1String("unavailable") ? CatalogStatusEnum::unavailable : CatalogStatusEnum::available;
}
