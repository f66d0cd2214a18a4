/*
 * Keeps the configured printers as shared records and mirrors them to local storage as JSON text.
 * load fills the list through decode; add, update and remove change it in memory first and then
 * write the whole list through encode.
 */
#include "impressoras.h"

#include "core/errors.h"
#include "repositories/local_storage.h"

using namespace JsonRead;

Impressoras &printers()
{
    // Never deleted, so the reference stays valid until the program ends.
    static auto *instance = new Impressoras;
    return *instance;
}

QList<ImpressoraPtr> Impressoras::decode(const QString &stored)
{
    Json json;
    try {
        json = Json::parse(toStd(stored));
    } catch (const Json::exception &e) {
        throw JsonParseError(QString::fromUtf8(kStorageKey), QString::fromUtf8(e.what()));
    }
    if (!json.is_array())
        throw JsonParseError(QString::fromUtf8(kStorageKey), QStringLiteral("não é uma lista"));
    QList<ImpressoraPtr> out;
    // One record that throws ends the whole decode, and load then leaves the current list
    // untouched.
    for (const Json &item : json)
        out.append(std::make_shared<const Impressora>(Impressora::fromMap(item)));
    return out;
}

QString Impressoras::encode(const QList<ImpressoraPtr> &list)
{
    Json json = Json::array();
    for (const ImpressoraPtr &printer : list)
        json.push_back(printer->toMap());
    return toQString(json.dump());
}

QCoro::Task<QList<ImpressoraPtr>> Impressoras::load()
{
    const std::optional<QString> stored = co_await LocalStorage::instance().read(QString::fromUtf8(kStorageKey));
    // With nothing stored the current list is kept, not cleared.
    if (stored && !stored->isEmpty())
        setValue(decode(*stored));
    co_return value();
}

QCoro::Task<> Impressoras::add(ImpressoraPtr printer)
{
    mutableValue().append(std::move(printer));
    co_await _salvar();
}

QCoro::Task<> Impressoras::update(ImpressoraPtr old, ImpressoraPtr replacement)
{
    auto &list = mutableValue();
    for (ImpressoraPtr &entry : list) {
        // Compares pointers, not contents: an equal copy of a record is not found, and the list is
        // then saved unchanged.
        if (entry == old) {
            entry = std::move(replacement);
            // replacement is empty after the move, so a second match would put a null pointer in
            // the list.
            break;
        }
    }
    co_await _salvar();
}

QCoro::Task<> Impressoras::remove(ImpressoraPtr printer)
{
    mutableValue().removeAll(printer);
    co_await _salvar();
}

QCoro::Task<> Impressoras::_salvar()
{
    co_await LocalStorage::instance().write(QString::fromUtf8(kStorageKey), encode(value()));
}
