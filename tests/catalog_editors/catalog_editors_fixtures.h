/*
 * Shared material for the catalogue editor tests: a menu in JSON, two users with different rights,
 * picture files written to a temporary folder, and helpers that find or answer what the editors
 * put on screen. The data goes through the models' own fromJson, so a test starts from objects
 * parsed as a server answer would be. The widget helpers search from a given root, except the file
 * chooser, which is looked for among the application's top-level windows. Everything is inline, so
 * several test files can include the header.
 */
#pragma once

#include "app_window.h"
#include "controllers/catalog_controller.h"
#include <QCoroTask>
#include "core/json_read.h"
#include "helpers/app_dialog.h"
#include "helpers/toast_card.h"
#include "models/user.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace CatalogEditorsFixtures {

// Two categories, three groups (one used by three products), the storefront's tags and two
// schedules, one of them seasonal.
inline const QByteArray kMenu = R"({
 "catalog": {"id": 1, "name": "Cardápio", "categories": [
  {"id": 10, "name": "Pizzas", "availability_id": 7, "description": "Assadas no forno a lenha", "items": [
    {"id": 101, "category_id": 10, "name": "Margherita", "description": "Molho, muçarela e manjericão",
     "price_cents": 4500, "original_price_cents": 5200, "status": "available", "suggested": true, "serving": 2,
     "availability_id": 7, "tags": ["vegetariano"], "images": [{"url": "http://127.0.0.1:9/margherita.jpg"}],
     "option_groups": [{"id": 2, "name": "Adicionais"}, {"id": 1, "name": "Borda"}]},
    {"id": 102, "category_id": 10, "name": "Calabresa", "price_cents": 4800, "availability_id": 99, "images": []}]},
  {"id": 20, "name": "Bebidas", "items": []}],
  "option_groups": [
   {"id": 1, "name": "Borda", "min_permitted": 0, "max_permitted": 1, "used_in": 1, "options": [
     {"id": 11, "item_id": 501, "name": "Catupiry", "price_cents": 800, "max_permitted": 1, "image_url": "http://127.0.0.1:9/c.jpg"},
     {"id": 12, "item_id": 502, "name": "Cheddar", "price_cents": 0, "max_permitted": 0}]},
   {"id": 2, "name": "Adicionais", "min_permitted": 1, "max_permitted": 3, "used_in": 3, "price_method": "max", "options": [
     {"id": 21, "name": "Bacon", "price_cents": 600, "max_permitted": 2},
     {"id": 22, "name": "Ovo", "price_cents": 300},
     {"id": 23, "name": "Milho", "price_cents": 200}]},
   {"id": 3, "name": "Ponto", "min_permitted": 2, "max_permitted": 2, "used_in": 0, "options": []}]},
 "merchant": {"id": 5, "name": "Pizzaria Bella", "storefront_url": "https://loja.exemplo.com.br/bella"},
 "available_tags": [{"value": "vegetariano", "label": "Vegetariano"}, {"value": "vegano", "label": "Vegano"},
                    {"value": "picante", "label": "Picante"}],
 "availabilities": [
  {"id": 7, "name": "Almoço", "hours": [{"day_of_week": "monday", "start_time": "11:00", "end_time": "15:00"}]},
  {"id": 8, "name": "Festa junina", "start_date": "2026-06-01", "end_date": "2026-06-30", "hours": []}]
})";

// The short bodies here reuse ids from kMenu: product 101, category 10 and group 1.
inline const QByteArray kSavedProduct = R"({"id": 101, "category_id": 10, "name": "Margherita"})";
inline const QByteArray kSavedCategory = R"({"id": 10, "name": "Pizzas"})";
inline const QByteArray kSavedGroup = R"({"id": 1, "name": "Borda", "options": []})";

// Parses afresh on each call, so a test may change its catalogue freely. The data has awkward
// spots on purpose of coverage: product 102 names schedule 99, which is not listed, product 101
// lists group 2 before group 1, and group 3 demands two choices but has no options.
inline Catalog menu() { return Catalog::fromJson(Json::parse(kMenu.toStdString())); }

inline std::shared_ptr<User> editorUser()
{
    auto user = std::make_shared<User>(
        User::fromJson(Json::parse(R"({"id":1,"name":"Marta","email":"m@c.br","api_token":"tok","role":"user"})")));
    // Set by hand, as no login takes place here.
    user->authenticated = true;
    return user;
}

inline std::shared_ptr<User> viewerUser()
{
    // A cashier whose listed permissions are just these two, unlike the editor, whose JSON has no
    // permissions list.
    auto user = std::make_shared<User>(User::fromJson(Json::parse(
        R"({"id":2,"name":"Caixa","email":"c@c.br","api_token":"tok","role":"cashier","permissions":["verPedidos","verCardapio"]})")));
    user->authenticated = true;
    return user;
}

// Picture files on disk, as an operator would pick them.
struct PictureFiles {
    // Deletes the folder with its files when the struct is destroyed, so the struct must outlive
    // any use of the paths it hands out.
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

    // Calling it again with the same name overwrites the earlier file, so two pictures in one test
    // need two names.
    QString png(const QString &name = QStringLiteral("borda.png"), QColor color = QColor(0xC4, 0x44, 0x1F)) const
    {
        QImage image(24, 16, QImage::Format_RGB32);
        image.fill(color);
        image.save(path(name), "PNG");
        return path(name);
    }
    // Named like a picture, but text inside.
    QString notAPicture() const
    {
        // The extension says picture, so a check of the name alone would accept it.
        QFile file(path(QStringLiteral("cardapio.png")));
        file.open(QIODevice::WriteOnly);
        file.write("isto não é uma imagem");
        return file.fileName();
    }
    // A real picture padded past 10 MB.
    QString tooLarge() const
    {
        const QString small = png(QStringLiteral("grande-base.png"));
        QFile in(small);
        in.open(QIODevice::ReadOnly);
        QByteArray bytes = in.readAll();
        // Adds 10,485,760 zero bytes after a complete PNG, so the total passes the 10 MB mark by
        // the size of the small picture while the file still begins as a real one.
        bytes.append(QByteArray(10 * 1024 * 1024, '\0'));
        QFile out(path(QStringLiteral("grande.png")));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        // The destructor closes and flushes the file on return, so the caller finds it complete on
        // disk.
        return out.fileName();
    }
    // A file that cannot be opened gives an empty array.
    static QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

// Opens a dialog and lets it run; the tests read what it did, not what it answered.
inline QCoro::Task<> shown(QCoro::Task<bool> dialog)
{
    // The task is held by value in this coroutine's frame, which keeps the dialog's coroutine
    // alive until it ends. Its bool answer is dropped.
    co_await std::move(dialog);
}

inline AppDialog *topDialog(QWidget *root)
{
    // The last entry is taken as the topmost dialog; with none open the result is null.
    const auto dialogs = AppDialog::openOn(root);
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

// Searches the whole widget tree under root and does not ask whether a card is visible.
inline QList<ToastCard *> toasts(QWidget *root, ToastCard::Kind kind)
{
    QList<ToastCard *> out;
    for (ToastCard *t : root->findChildren<ToastCard *>())
        if (t->kind() == kind)
            out << t;
    return out;
}

// Matches part of the title or description, with case respected. An empty text matches any toast
// of that kind.
inline bool anyToastSays(QWidget *root, ToastCard::Kind kind, const QString &text)
{
    for (ToastCard *t : toasts(root, kind))
        if (t->title().contains(text) || t->description().contains(text))
            return true;
    return false;
}

// The system's file chooser that PictureChooser opened, answered with `file` (or cancelled).
inline bool answerChooser(const QString &file)
{
    QFileDialog *chooser = nullptr;
    // The chooser may open some time after the click, so this runs the event loop for up to five
    // seconds, and false tells the test that none appeared.
    const bool shown = QTest::qWaitFor([&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->objectName() == QLatin1String("pictureChooser") && d->isVisible())
                chooser = d;
        }
        return chooser != nullptr;
    }, 5000);
    if (!shown)
        return false;
    // An empty path stands for the user cancelling.
    if (file.isEmpty()) {
        chooser->reject();
    } else {
        chooser->selectFile(file);
        // QFileDialog declares accept() protected, while QDialog has it public. The call is
        // virtual, so it still runs the file dialog's version.
        static_cast<QDialog *>(chooser)->accept(); // the dialog's own accept, as its "Abrir" does
    }
    // Gives the code waiting on the chooser a few turns of the event loop to take the answer
    // before the test goes on.
    QTest::qWait(20);
    return true;
}

} // namespace CatalogEditorsFixtures
