// The "Cardápio" page with a big menu, on the offscreen platform:
// - the page first shown with 3,000 products in 30 categories, every one with a picture address:
//   time from building the page to its first frame, and the resident memory that added
//   (goal: under 500 ms, under 150 MB); then how many rows fetched their picture;
// - ten quick pauses: each publishes the reloaded menu with one more product paused, 40 ms apart,
//   as the reloads after "Pausar" would; the longest the interface went without running its
//   event loop meanwhile (goal: no stall over 50 ms). The reply's parsing is the controller's
//   and is not counted here.
// - leaving the page: the resident memory above what it was before the page opened, once the
//   page is deleted and once the freed heap is handed back.
#include "helpers/app_theme.h"
#include "repositories/catalog_state.h"
#include "repositories/global_state.h"
#include "views/screens/catalog/catalog_category_list.h"
#include "views/screens/catalog/catalog_category_section.h"
#include "views/screens/catalog/catalog_product_tile.h"
#include "views/screens/catalog/catalog_screen.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

namespace {
// Resident memory in KB: the second number in statm is a page count, multiplied by the page size
// in KB. A file that can't be opened or read gives 0.
qint64 benchResidentKb()
{
    FILE *f = std::fopen("/proc/self/statm", "r");
    long size = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A loopback server answering every path with the same 800 × 600 photo.
class BenchPictureServer : public QObject
{
public:
    QTcpServer server;
    // The encoded JPEG, made once in the constructor and sent unchanged for each request.
    QByteArray photo;
    BenchPictureServer()
    {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(QColor(0x8E2C1A));
        QPainter p(&image);
        p.setBrush(QColor(0xF4F1EA));
        p.drawEllipse(QPoint(400, 300), 250, 250);
        // The painter has to finish before the image is saved.
        p.end();
        QBuffer buffer(&photo);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 85);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // readyRead can fire again if a request comes in pieces. The property marks
                    // the socket as answered, so one connection gets one response.
                    if (socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    // The request is read and dropped, because the path makes no difference to the
                    // answer.
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: " + QByteArray::number(photo.size())
                                  + "\r\nConnection: close\r\n\r\n" + photo);
                    // Closes once the pending bytes are written, in keeping with the "Connection:
                    // close" header.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // Port 0 lets the system choose a free port, which main reads back through serverPort() to
        // build the picture addresses.
        server.listen(QHostAddress::LocalHost, 0);
    }
};

// Builds the menu as JSON and reads it through Catalog::fromJson. Product ids run on across
// categories: with 100 per category, the first holds 1 to 100 and the second 101 to 200. Each id
// gives its own picture address, so one fetched picture can't stand in for another by address.
Catalog benchMenu(int categories, int perCategory, quint16 port)
{
    Json cats = Json::array();
    qint64 id = 1;
    for (int c = 0; c < categories; ++c) {
        Json items = Json::array();
        for (int i = 0; i < perCategory; ++i, ++id) {
            const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/p/" + std::to_string(id) + ".jpg";
            // Prices vary with the place in the category. A product at a multiple of five also has
            // an original price: i = 5 costs 1995 cents, down from 2995. With 100 products, i = 0,
            // 40 and 80 are the suggested ones.
            items.push_back({{"id", id}, {"category_id", 1000 + c}, {"name", "Produto " + std::to_string(id)},
                             {"description", "Uma descrição de tamanho comum para um produto do cardápio"},
                             {"price_cents", 1990 + i}, {"original_price_cents", i % 5 ? Json(nullptr) : Json(2990 + i)},
                             {"status", "available"}, {"images", Json::array({{{"url", url}}})}, {"suggested", i % 40 == 0},
                             {"tags", Json::array({"vegano"})}});
        }
        cats.push_back({{"id", 1000 + c}, {"name", "Categoria " + std::to_string(c + 1)}, {"items", items}});
    }
    Json menu = {{"catalog", {{"id", 1}, {"categories", cats}}}, {"merchant", {{"id", 1}, {"name", "Loja grande"}}}};
    return Catalog::fromJson(menu);
}

// Records that the target or a widget inside it has received a paint event. It sees the event
// before the widget does, and the loops in main check the flag after processEvents returns. A null
// target turns it off.
class BenchPaintWatch : public QObject
{
public:
    QWidget *target = nullptr;
    bool painted = false;
    BenchPaintWatch() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && target && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w == target || target->isAncestorOf(w))
                painted = true;
        }
        return false;
    }
};

// Publishes an authenticated user directly, without a sign-in request.
void benchSignIn()
{
    auto user = std::make_shared<User>();
    user->id = 1;
    user->name = QStringLiteral("Dona");
    user->authenticated = true;
    currentUser().setValue(user);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    qputenv("XDG_CACHE_HOME", data.path().toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    QApplication app(argc, argv);
    AppTheme::loadFonts();
    AppTheme::apply(false);
    benchSignIn();
    BenchPictureServer pictures;
    const quint16 port = pictures.server.serverPort();
    BenchPaintWatch watch;

    {
        // Fonts, styles and icons warmed once, as the app has them by the time the page opens.
        catalog().setValue(benchMenu(2, 5, port));
        QWidget root;
        root.resize(1280, 860);
        auto *layout = new QVBoxLayout(&root);
        layout->addWidget(new CatalogScreen(&root, false));
        watch.target = &root;
        root.show();
        while (!watch.painted)
            QCoreApplication::processEvents();
        watch.target = nullptr;
    }
    const Catalog big = benchMenu(30, 100, port);
    catalog().setValue(big);
    QCoreApplication::processEvents();

    std::printf("page first shown with 3,000 products (goal < 500 ms, < 150 MB)\n");
    QWidget root;
    root.resize(1280, 860);
    auto *layout = new QVBoxLayout(&root);
    const qint64 before = benchResidentKb();
    QElapsedTimer clock;
    clock.start();
    auto *page = new CatalogScreen(&root, false);
    layout->addWidget(page);
    watch.target = &root;
    watch.painted = false;
    root.show();
    while (!watch.painted)
        QCoreApplication::processEvents();
    const double ms = clock.nsecsElapsed() / 1e6;
    watch.target = nullptr;
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const qint64 after = benchResidentKb();
    int requested = 0, shown = 0, tiles = 0;
    for (CatalogCategorySection *section : page->categoryList()->sections())
        for (CatalogProductTile *tile : section->tiles()) {
            ++tiles;
            requested += tile->pictureRequested() ? 1 : 0;
            shown += tile->hasPicture() ? 1 : 0;
        }
    std::printf("  time to first frame: %.1f ms\n  memory added (after pictures settled): %.1f MB\n", ms, (after - before) / 1024.0);
    std::printf("  rows: %d; pictures fetched: %d; pictures shown: %d\n", tiles, requested, shown);

    std::printf("ten quick pauses, a reload published every 40 ms (goal: no stall over 50 ms)\n");
    QList<Catalog> reloads;
    Catalog next = big;
    for (int k = 0; k < 10; ++k) {
        next.categories[0].items[k].status = CatalogStatusEnum::unavailable;
        reloads << next;
    }
    QElapsedTimer gapClock;
    gapClock.start();
    qint64 last = 0, worst = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = gapClock.elapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    tick.start();
    std::vector<double> applyMs;
    int published = 0;
    qint64 lastPublished = 0;
    QTimer publisher;
    publisher.setInterval(40);
    QObject::connect(&publisher, &QTimer::timeout, [&] {
        if (published >= reloads.size())
            return;
        QElapsedTimer one;
        one.start();
        catalog().setValue(reloads[published++]);
        applyMs.push_back(one.nsecsElapsed() / 1e6);
        lastPublished = gapClock.elapsed();
    });
    last = gapClock.elapsed();
    publisher.start();
    // Runs on 100 ms past the last reload, so a stall that the last one causes is seen too.
    while (published < reloads.size() || gapClock.elapsed() - lastPublished < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::sort(applyMs.begin(), applyMs.end());
    std::printf("  longest stall: %lld ms\n  one reload applied to the page: median %.1f ms, worst %.1f ms\n", worst,
                applyMs[applyMs.size() / 2], applyMs.back());
    const bool pausedShown = page->categoryList()->sections().first()->tiles().at(9)->paused();
    std::printf("  tenth product shown paused: %s\n", pausedShown ? "yes" : "no");

    // Leaving the page, as the home page does it: the page is deleted later, then the freed heap
    // is handed back (the home page's own step when it replaces a page, repeated here because
    // this benchmark holds the page without one).
    std::printf("left the page (goal: resident back within 20 MiB of before it opened)\n");
    page->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const qint64 leftKept = benchResidentKb();
    ::malloc_trim(0);
    const qint64 leftTrimmed = benchResidentKb();
    std::printf("  resident above before the page: %.1f MiB once deleted, %.1f MiB once the heap is handed back\n",
                (leftKept - before) / 1024.0, (leftTrimmed - before) / 1024.0);
    return 0;
}
