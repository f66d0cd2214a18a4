#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

// Runs a task to completion in a test and rethrows what it threw. QCoro::waitFor would swallow
// the exception and hang; this one also gives up after `limitMs`.
namespace TestTasks {

template<typename T>
T run(QCoro::Task<T> task, int limitMs = 20000)
{
    using Result = std::conditional_t<std::is_void_v<T>, bool, T>;
    // Shared with the running coroutine: when the test gives up first, a late completion still
    // writes into live state instead of into this function's dead frame.
    struct State {
        QPointer<QEventLoop> loop;
        bool finished = false;
        std::exception_ptr error;
        std::optional<Result> result;
    };
    auto state = std::make_shared<State>();
    auto wrapper = [](QCoro::Task<T> inner, std::shared_ptr<State> state) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                state->result = true;
            } else {
                state->result = co_await std::move(inner);
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->finished = true;
        if (state->loop)
            state->loop->quit();
    };
    QEventLoop loop;
    state->loop = &loop;
    auto running = wrapper(std::move(task), state);
    if (!state->finished) {
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!state->finished)
        throw std::runtime_error("task did not finish in time");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
}

} // namespace TestTasks
