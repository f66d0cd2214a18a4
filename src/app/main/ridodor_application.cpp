#include "ridodor_application.h"

#include "core/build_settings.h"
#include "core/error_reporter.h"
#include "core/log.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

RidodorApplication::RidodorApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Ridodor"));
    setOrganizationDomain(QStringLiteral("ridodor.com.br"));
    setApplicationVersion(BuildSettings::version());
    setDesktopFileName(BuildSettings::appId());
    setQuitOnLastWindowClosed(false);
    loadQtTranslations();
}

void RidodorApplication::loadQtTranslations()
{
    // Qt's own texts (file chooser, text fields' menu, standard buttons, calendar) in the only
    // language of the interface, from the system's Qt translations.
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brazil);
    auto *translator = new QTranslator(this);
    if (translator->load(brazil, QStringLiteral("qt"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(translator);
        return;
    }
    delete translator;
    qCWarning(lcApp) << "traduções do Qt não encontradas em" << QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                     << "(pacote qt6-translations-l10n); textos do Qt ficam em inglês";
}

bool RidodorApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        qCWarning(lcApp) << "exceção não tratada:" << e.what();
        ErrorReporter::captureError(QStringLiteral("UncaughtException"), QString::fromUtf8(e.what()));
    } catch (...) {
        qCWarning(lcApp) << "exceção não tratada";
        ErrorReporter::captureError(QStringLiteral("UncaughtException"), QStringLiteral("erro desconhecido"));
    }
    // Reached only after a catch: the event counts as not handled.
    return false;
}
