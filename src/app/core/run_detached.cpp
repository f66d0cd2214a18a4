/*
 * Wraps a task in a second coroutine that awaits it and absorbs its exceptions, since no caller is
 * left to receive them. Refused calls and transport failures are logged at info level; other
 * exceptions are logged as warnings and reported with `where` as context.
 */
#include "run_detached.h"

#include "error_reporter.h"
#include "errors.h"
#include "log.h"

namespace {
// Both parameters are taken by value so they live in the coroutine frame after runDetached
// returns.
QCoro::Task<> guarded(QCoro::Task<> task, QString where)
{
    try {
        co_await std::move(task);
    } catch (const CustomException &e) {
        qCInfo(lcApp).noquote() << where << "falhou:" << e.toString();
    } catch (const TransportError &e) {
        // Logs the technical text, not the message written for people.
        qCInfo(lcApp).noquote() << where << "falhou:" << e.text;
    } catch (const std::exception &e) {
        qCWarning(lcApp).noquote() << where << "erro inesperado:" << e.what();
        ErrorReporter::captureError(QStringLiteral("UnexpectedError"), QString::fromUtf8(e.what()), where);
    } catch (...) {
        qCWarning(lcApp).noquote() << where << "erro inesperado";
        ErrorReporter::captureError(QStringLiteral("UnknownError"), QStringLiteral("erro desconhecido"), where);
    }
}
} // namespace

void runDetached(QCoro::Task<> task, QString where)
{
    // QCoro keeps the frame alive until the coroutine finishes, even once the Task is dropped.
    guarded(std::move(task), std::move(where));
}
