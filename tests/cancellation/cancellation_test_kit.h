#pragma once

#include "core/run_detached.h"
#include "helpers/app_dialog.h"
#include "views/components/inputs/custom_button.h"

#include <QCoroTask>
#include <QTest>
#include <QWidget>
#include <memory>

// What an awaited dialog gave back, once it did.
template<typename T>
struct DialogOutcome {
    bool done = false;
    T value{};
};

template<typename T>
QCoro::Task<> awaitInto(std::shared_ptr<DialogOutcome<T>> out, QCoro::Task<T> task)
{
    out->value = co_await std::move(task);
    out->done = true;
}

// Starts the dialog and hands back where its answer will land.
template<typename T>
std::shared_ptr<DialogOutcome<T>> startDialog(QCoro::Task<T> task)
{
    auto out = std::make_shared<DialogOutcome<T>>();
    runDetached(awaitInto(out, std::move(task)), QStringLiteral("test"));
    return out;
}

inline void pressButton(QAbstractButton *button)
{
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}
