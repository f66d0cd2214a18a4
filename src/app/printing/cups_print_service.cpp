/*
 * Lists the CUPS destinations and sends a PDF to one of them as a job. printPdf looks up the
 * destination, checks it, creates the job, then starts, writes and finishes the document; a step
 * runs only if those before it succeeded. Listing and printing share destAvailable, so they judge
 * a printer by the same rule.
 */
#include "cups_print_service.h"

#include <cups/cups.h>

namespace {
std::optional<QString> cupsOption(const cups_dest_t &dest, const char *name)
{
    const char *value = cupsGetOption(name, dest.num_options, dest.options);
    // An empty value counts as missing, so the fallbacks of the callers cover both.
    if (!value || !*value)
        return std::nullopt;
    return QString::fromUtf8(value);
}

// IPP printer-state 5 is "stopped".
bool destAvailable(const cups_dest_t &dest)
{
    // Missing options count in the printer's favour: no accepting flag reads as "true", and an
    // empty state differs from "5".
    return cupsOption(dest, "printer-is-accepting-jobs").value_or(QStringLiteral("true")) == QLatin1String("true")
        && cupsOption(dest, "printer-state") != QLatin1String("5");
}

SystemPrinter toSystemPrinter(const cups_dest_t &dest)
{
    SystemPrinter p;
    p.name = QString::fromUtf8(dest.name);
    p.url = cupsOption(dest, "printer-uri-supported").value_or(QStringLiteral("ipp://localhost/printers/") + p.name);
    p.model = cupsOption(dest, "printer-make-and-model");
    p.location = cupsOption(dest, "printer-location");
    p.comment = cupsOption(dest, "printer-info");
    p.isDefault = dest.is_default != 0;
    p.isAvailable = destAvailable(dest);
    return p;
}

// CUPS keeps only the last error, so this has to be read before the next CUPS call.
QString lastCupsError() { return QString::fromUtf8(cupsLastErrorString()); }
} // namespace

QList<SystemPrinter> CupsPrintService::listPrinters()
{
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QList<SystemPrinter> out;
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance)
            continue; // instances share the queue of their printer
        out.append(toSystemPrinter(dests[i]));
    }
    // fromUtf8 copied the texts, so the records stay valid after this release.
    cupsFreeDests(count, dests);
    return out;
}

CupsPrintService::Result CupsPrintService::printPdf(const QString &printerName, const QByteArray &pdf, const QString &jobName)
{
    // Both byte arrays are named so that the pointers from constData() stay valid through the
    // calls below.
    const QByteArray name = printerName.toUtf8();
    const QByteArray title = jobName.toUtf8();
    // The 30000 milliseconds limit the connecting alone, not the later requests.
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http)
        return {false, QStringLiteral("sem conexão com o servidor de impressão")};
    Result result;
    cups_dest_t *dest = cupsGetNamedDest(http, name.constData(), nullptr);
    if (!dest) {
        result.error = QStringLiteral("impressora não encontrada");
    } else if (!destAvailable(*dest)) {
        result.error = QStringLiteral("impressora parada ou recusando trabalhos");
    } else if (const int job = cupsCreateJob(http, name.constData(), title.constData(), 0, nullptr); job == 0) {
        result.error = lastCupsError();
    } else if (cupsStartDocument(http, name.constData(), job, title.constData(), CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE
               || cupsWriteRequestData(http, pdf.constData(), static_cast<size_t>(pdf.size())) != HTTP_STATUS_CONTINUE) {
        // Taken before cupsFinishDocument, which can replace the last error with its own.
        result.error = lastCupsError();
        cupsFinishDocument(http, name.constData());
    } else if (cupsFinishDocument(http, name.constData()) > IPP_STATUS_OK_CONFLICTING) {
        // Status values up to IPP_STATUS_OK_CONFLICTING are forms of success, so only higher ones
        // arrive here.
        result.error = lastCupsError();
    } else {
        // The server has taken the whole document; this does not tell that paper came out.
        result.printed = true;
    }
    if (dest)
        cupsFreeDests(1, dest);
    httpClose(http);
    return result;
}
