/*
 * Finds, downloads and records patches for the running version. A manifest names a version, a
 * patch number and an address; it counts when the version equals this build's and the number is
 * above the installed one. The installed number lives in a "current" file in a per-version folder.
 * checkStatus and downloadAndInstall each fetch the manifest anew, so neither depends on the other
 * having run.
 */
#include "patch_updater.h"

#include "core/app_paths.h"
#include "core/bounded_json.h"
#include "core/build_settings.h"
#include "core/errors.h"
#include "file_download.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

std::optional<PatchUpdater::Manifest> PatchUpdater::Manifest::fromJson(const Json &json)
{
    if (!json.is_object())
        return std::nullopt;
    Manifest m;
    m.version = JsonRead::optText(json, "version").value_or(QString());
    m.patch = int(json.contains("patch") ? JsonRead::intFromText(json.at("patch")).value_or(0) : 0);
    m.url = QUrl(JsonRead::optText(json, "url").value_or(QString()));
    // Just a real JSON true counts; the text "true" or the number 1 leaves the patch optional.
    m.mandatory = json.contains("mandatory") && json.at("mandatory").is_boolean() && json.at("mandatory").get<bool>();
    const QString scheme = m.url.scheme();
    // Patch numbers start at 1, because installedPatch uses 0 for none. An unusable manifest is
    // treated like no manifest, not as an error.
    if (m.version.isEmpty() || m.patch <= 0 || !m.url.isValid()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return m;
}

// A null string selects the build setting, while an empty but non-null one is kept and makes
// fetchManifest find nothing.
PatchUpdater::PatchUpdater(QString manifestUrl)
    : m_manifestUrl(manifestUrl.isNull() ? BuildSettings::patchManifestUrl() : manifestUrl)
{
}

// The version is part of the path, so a new version starts with no installed patch.
QString PatchUpdater::patchesFolder() const
{
    return AppPaths::dataFolder() + QStringLiteral("/patches/") + BuildSettings::version();
}

// A missing file and text that is not a number both give 0, so a patch numbered 1 or more then
// counts as newer.
int PatchUpdater::installedPatch() const
{
    QFile file(patchesFolder() + QStringLiteral("/current"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toInt();
}

QCoro::Task<std::optional<PatchUpdater::Manifest>> PatchUpdater::fetchManifest()
{
    if (m_manifestUrl.trimmed().isEmpty())
        co_return std::nullopt;
    const QByteArray body = co_await FileDownload::bytes(QUrl(m_manifestUrl));
    const Json json = BoundedJson::parse(body, BoundedJson::kAnswerMaxBytes, "manifesto");
    co_return Manifest::fromJson(json);
}

QCoro::Task<PatchUpdater::Status> PatchUpdater::checkStatus()
{
    const auto manifest = co_await fetchManifest();
    if (manifest && manifest->version == BuildSettings::version() && manifest->patch > installedPatch()) {
        // Set just when a patch is due; an up-to-date answer leaves the earlier value in place.
        m_mandatory = manifest->mandatory;
        co_return Status::outdated;
    }
    co_return Status::upToDate;
}

QCoro::Task<> PatchUpdater::downloadAndInstall()
{
    const auto manifest = co_await fetchManifest();
    // The negation of the test in checkStatus. With patch 3 installed, a manifest for patch 3 or 2
    // ends here quietly.
    if (!manifest || manifest->version != BuildSettings::version() || manifest->patch <= installedPatch())
        co_return;
    const QString folder = patchesFolder();
    AppPaths::makePrivateFolder(AppPaths::dataFolder() + QStringLiteral("/patches"));
    AppPaths::makePrivateFolder(folder);
    const QString name = QStringLiteral("patch-%1.bin").arg(manifest->patch);
    // Kept alive until the end because its signature() is written out after the file has been
    // moved.
    FileDownload download;
    const QString downloaded = co_await download.signedToFile(manifest->url, name);
    // rename() replaces whatever stood at the target (a link included) instead of writing through it.
    const QString target = folder + QLatin1Char('/') + name;
    const bool moved = ::rename(QFile::encodeName(downloaded).constData(), QFile::encodeName(target).constData()) == 0;
    // Runs before the result of the move is examined, so the temporary folder is removed on
    // failure too.
    AppPaths::removeWithFreshFolder(downloaded);
    if (!moved)
        throw LocalError(QStringLiteral("Não foi possível instalar a atualização."), target);
    // The program checks the signature again each time it loads the patch.
    QSaveFile signature(target + QStringLiteral(".sig"));
    if (!signature.open(QIODevice::WriteOnly) || signature.write(download.signature()) < 0 || !signature.commit())
        throw LocalError(QStringLiteral("Não foi possível registrar a atualização."), signature.errorString());
    // Written last: the number must not advance before the patch and its signature are in place.
    // If an earlier step throws, installedPatch still gives the old number and the patch is
    // offered again. QSaveFile replaces the file on commit, so a half-written number is never
    // read.
    QSaveFile current(folder + QStringLiteral("/current"));
    if (!current.open(QIODevice::WriteOnly) || current.write(QByteArray::number(manifest->patch)) < 0 || !current.commit())
        throw LocalError(QStringLiteral("Não foi possível registrar a atualização."), current.errorString());
}
