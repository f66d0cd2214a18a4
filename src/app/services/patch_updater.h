#pragma once

#include "core/json_read.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <optional>

// Patches of the application library. The source is a JSON manifest at a build-setting address:
// {"version": "<app version>", "patch": <number>, "url": "<patch file>", "mandatory": <bool, optional>};
// the file must carry an
// Ed25519 signature at url + ".sig". An empty address means no patch source: always up to date.
class PatchUpdater
{
public:
    enum class Status { upToDate, outdated };

    struct Manifest {
        QString version;
        int patch = 0;
        QUrl url;
        // The store must not go on without it: no way past a patch that fails.
        bool mandatory = false;
        static std::optional<Manifest> fromJson(const Json &json);
    };

    explicit PatchUpdater(QString manifestUrl = {});

    QCoro::Task<Status> checkStatus();
    // Downloads, checks and keeps the newer patch; the next start picks it up.
    QCoro::Task<> downloadAndInstall();

    // Patch number installed for this version (0 when none).
    int installedPatch() const;
    QString patchesFolder() const;
    // Whether the patch that the last manifest offered must be installed before going on (false
    // when no manifest was read).
    bool mandatory() const { return m_mandatory; }

private:
    QCoro::Task<std::optional<Manifest>> fetchManifest();
    QString m_manifestUrl;
    bool m_mandatory = false;
};
