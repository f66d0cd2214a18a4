/*
 * Turns four fixture orders into receipt pictures. Each order is parsed from JSON, laid out as a
 * PDF by OrderReceipt or KitchenTicket for each paper, saved in the output folder and converted to
 * PNG by the external pdftoppm tool. The fonts must load before any document is built. A document
 * that fails is logged and skipped while the others go on, and the returned list names the PNG
 * pages only, although the PDFs stay beside them.
 */
#include "gallery_receipts.h"

#include "models/impressora.h"
#include "models/order.h"
#include "printing/kitchen_ticket.h"
#include "printing/order_receipt.h"

#include <QFile>
#include <QProcess>

namespace {
// The fullest order: options with a nested sub-option, notes, a pickup code and a complete
// address. Amounts are strings in mixed forms ("49.90", "1.5", "2"), so the parser has to accept
// them all. The total adds up as 131.80 + 7 + 0.99 - 5 = 134.79; keep it so when changing an
// amount.
const char *kGalleryDeliveryOrder = R"({"id":501,"display_id":"7321","merchant_name":"Cantina da Marta",
  "provider":{"id":12,"provider":"ifood","status":"active"},"status":"confirmed",
  "products":[
    {"product":{"name":"Pizza Calabresa","price":"49.90"},"quantity":2,"unit_price":"49.90","size":"Grande","observation":"Sem cebola, por favor",
     "options":[
       {"option":{"name":"Borda recheada","price":"8.50"},"group":{"id":3,"name":"Bordas"},"quantity":1,"unit_price":"8.50",
        "sub_options":[{"sub_option":{"name":"Catupiry","price":"2"},"quantity":1,"unit_price":"2.00"}]},
       {"option":{"name":"Azeitona extra","price":"1.5"},"group":{"id":4,"name":"Adicionais"},"quantity":2,"unit_price":"1.50"},
       {"option":{"name":"Orégano","price":"0"},"group":{"id":4,"name":"Adicionais"},"quantity":1,"unit_price":"0"}]},
    {"product":{"name":"Refrigerante Guaraná 2 litros","price":"12"},"quantity":1,"unit_price":"12.00"}],
  "customer":{"name":"João da Silva","phone":"0800 123 4567","phone_localizer":"12345678","document":"123.456.789-00"},
  "benefits":"5","sub_total":"131.80","delivery_fee":"7","additional_fees":"0.99","total":"134.79","troco":null,
  "payment_method_description":"Cartão de crédito (Visa) - pago online",
  "observation":"Interfone quebrado, ligar ao chegar","pickup_code":"4821",
  "provider_created_at":"2026-03-14T18:42:07-03:00",
  "delivery_address":{"id":4,"customer_id":88,"street_name":"Rua das Flores","street_number":"120","neighborhood":"Centro",
    "complement":"Apto 31","postal_code":"13560-000","city":"São Carlos","state":"SP","reference":"Em frente ao banco"},
  "order_type":"delivery","is_scheduled":false,"orders_count":"4"})";

// A sparse order with no provider, address or delivery fee, which shows how the receipt copes when
// those keys are absent. It is also the one with a value in `troco`. The items give 5 × 6 + 6 =
// 36.
const char *kGalleryTakeoutOrder = R"({"display_id":"88","status":"confirmed","provider_created_at":"2026-04-02T12:05:09-03:00",
  "order_type":"takeout","is_scheduled":false,"sub_total":"36","total":"36","troco":"50",
  "payment_method_description":"Dinheiro","customer":{"name":"Beatriz Souza"},
  "products":[{"product":{"name":"Coxinha de frango","price":"6"},"quantity":5,"unit_price":"6","observation":"Bem sequinhas"},
              {"product":{"name":"Suco de laranja","price":"6"},"quantity":1,"unit_price":"6"}]})";

// Placed on one day for a half-hour window on the next, 19:30 to 20:00. All its options cost zero,
// as parts of a combo, and the address lacks complement, postal code, state and reference. The
// total is 89.9 + 5 = 94.9.
const char *kGalleryScheduledOrder = R"({"display_id":"1203","status":"confirmed","provider_created_at":"2026-04-02T09:00:00-03:00",
  "order_type":"delivery","is_scheduled":true,"schedule_start_at":"2026-04-03T19:30:00-03:00","schedule_end_at":"2026-04-03T20:00:00-03:00",
  "sub_total":"89.9","delivery_fee":"5","total":"94.9","payment_method_description":"Pix","customer":{"name":"Carla Mendes","phone":"(16) 99123-4567"},
  "products":[{"product":{"name":"Combo família","price":"89.9"},"quantity":1,"unit_price":"89.90",
     "options":[{"option":{"name":"Batata grande","price":"0"},"group":{"id":1,"name":"Acompanhamento"},"quantity":1,"unit_price":"0",
       "sub_options":[{"sub_option":{"name":"Cheddar","price":"0"},"quantity":1,"unit_price":"0"},{"sub_option":{"name":"Bacon em cubos","price":"0"},"quantity":2,"unit_price":"0"}]},
       {"option":{"name":"Refrigerante 2 litros","price":"0"},"group":{"id":2,"name":"Bebida"},"quantity":1,"unit_price":"0"}]}],
  "delivery_address":{"id":9,"customer_id":3,"street_name":"Avenida São Carlos","street_number":"2001","neighborhood":"Jardim Paraíso","city":"São Carlos"}})";

// Carries a cancellation reason and a second provider. Here `orders_count` is a number, while the
// delivery order sends it as a string, so both forms pass through the parser.
const char *kGalleryCancelledOrder = R"({"display_id":"5550","status":"cancelled","cancellation_reason":"Cliente desistiu",
  "provider":{"id":7,"provider":"deliverymuch","status":"active"},"provider_created_at":"2026-04-02T20:10:00-03:00",
  "order_type":"takeout","is_scheduled":false,"sub_total":"25","total":"25","orders_count":2,
  "payment_method_description":"Cartão de débito","customer":{"name":"Diego Lima"},
  "products":[{"product":{"name":"X-Burger","price":"25"},"quantity":1,"unit_price":"25",
     "options":[{"option":{"name":"Bacon","price":"0"},"group":{"id":2,"name":"Extras"},"quantity":1,"unit_price":"0"}]}]})";
} // namespace

// The filter is a plain substring of the base name, such as "kitchen-delivery-80mm" or
// "receipt-takeout-a4". An empty filter renders all: 4 orders × 5 papers = 20 documents.
QStringList GalleryReceipts::render(const QDir &out, const QString &filter)
{
    QStringList files;
    // No document is attempted without the fonts, and the caller gets an empty list.
    if (const QString error = OrderReceipt::loadFonts(); !error.isEmpty()) {
        qWarning("%s", qPrintable(error));
        return files;
    }
    const QList<QPair<QString, const char *>> orders{{QStringLiteral("delivery"), kGalleryDeliveryOrder},
                                                     {QStringLiteral("takeout"), kGalleryTakeoutOrder},
                                                     {QStringLiteral("scheduled"), kGalleryScheduledOrder},
                                                     {QStringLiteral("cancelled"), kGalleryCancelledOrder}};
    for (const auto &[name, json] : orders) {
        // Parsed once per order and shared by its five papers, so the builders must leave it
        // unchanged; const enforces that here.
        const Order order = Order::fromJson(Json::parse(json));
        // The full receipt on every paper, the kitchen's ticket on the two rolls kitchens use.
        QList<QPair<QString, TicketKind>> papers;
        for (const QString &format : {QStringLiteral("80mm"), QStringLiteral("57mm"), QStringLiteral("a4")})
            papers.append({format, TicketKind::full});
        for (const QString &format : {QStringLiteral("80mm"), QStringLiteral("57mm")})
            papers.append({format, TicketKind::kitchen});
        for (const auto &[format, ticket] : papers) {
            const QString base = QStringLiteral("%1-%2-%3")
                                     .arg(ticket == TicketKind::kitchen ? QStringLiteral("kitchen") : QStringLiteral("receipt"),
                                          name, format);
            // Checked before building, so a filtered-out paper costs neither a PDF nor a pdftoppm
            // run.
            if (!filter.isEmpty() && !base.contains(filter))
                continue;
            // A new printer for each paper, so no setting carries over from the previous one.
            Impressora printer;
            printer.printer.name = QStringLiteral("Cozinha");
            printer.pageFormat = pageFormatFromString(format);
            printer.ticket = ticket;
            const ReceiptPdfResult result = ticket == TicketKind::kitchen ? KitchenTicket::build(order, printer)
                                                                          : OrderReceipt::build(order, printer);
            const QString pdfPath = out.filePath(base + QStringLiteral(".pdf"));
            QFile pdf(pdfPath);
            // The build error is tested first, so a failed build never creates or truncates the
            // PDF file.
            if (!result.error.isEmpty() || !pdf.open(QIODevice::WriteOnly)) {
                qWarning("%s: %s", qPrintable(base), qPrintable(result.error));
                continue;
            }
            pdf.write(result.pdf);
            // Closing flushes the data to disk, which must happen before pdftoppm, a separate
            // process, opens the file. The call below waits for it to finish. At 150 dpi an A4
            // page is about 1240 pixels wide (210 / 25.4 × 150).
            pdf.close();
            // 150 dpi: a roll reads like the paper in the hand.
            QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                                                           pdfPath, out.filePath(base)});
            // pdftoppm adds a page number to the base name, so a document of several pages gives
            // several files, and the wildcard collects them all. entryList returns bare names,
            // hence the filePath call.
            for (const QString &png : out.entryList({base + QStringLiteral("*.png")}))
                files << out.filePath(png);
        }
    }
    return files;
}
