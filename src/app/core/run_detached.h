#pragma once

#include <QCoroTask>
#include <QString>

// Starts a task nobody awaits. Expected failures (refused calls, transport errors) are logged;
// anything else goes to the error reporter. Never let a bare task drop its exception.
void runDetached(QCoro::Task<> task, QString where);
