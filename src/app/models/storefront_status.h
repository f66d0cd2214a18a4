/*
 * Holds the store status as plain data, with small tests on top of it. Three of the tests compare
 * reason with one fixed text each, so at most one of them is true, and an absent reason makes all
 * three false.
 */
#pragma once

#include "core/json_read.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

struct ModalidadeStatus {
    bool aberta = false;
    // Shown unchanged after "abre", so it is display text and not a parsed time.
    std::optional<QString> abreEm;
};

// Whether the store's own online menu is taking orders.
struct StorefrontStatus {
    bool open = false;
    std::optional<qint64> pendentes;
    std::optional<QString> proximo;
    std::optional<QString> aba;
    bool noAr = false;
    std::optional<QString> reason;
    std::optional<QString> reasonLabel;
    std::optional<QDateTime> nextOpeningAt;
    std::optional<QDateTime> pausedUntil;
    std::optional<QDateTime> openUntil;
    // Keyed "delivery" or "takeout", in the order the backend sent them.
    QList<QPair<QString, ModalidadeStatus>> modalidades;

    static StorefrontStatus fromJson(const Json &json);

    bool isPaused() const { return reason == QLatin1String("paused"); }
    bool foraDoHorario() const { return reason == QLatin1String("outside_hours"); }
    bool isOffline() const { return reason == QLatin1String("offline"); }
    // A store closed for another reason, such as "paused", gives false here.
    bool podeAbrirAgora() const { return !open && foraDoHorario(); }
    std::optional<QString> unicaAberta() const;
    std::optional<QString> modalidadeQueFalta() const;
    QString titulo() const;
};
