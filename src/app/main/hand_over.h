#pragma once

#include <QCoroTask>
#include <QString>

// Hand-over tokens from the host: one waiting at start, or one arriving while running.
namespace HandOver {
// Asks the host for a token that arrived before start-up. With nobody signed in it waits for the
// sign-in page; a stored sign-in goes through onTokenReceived once the pages are up.
QCoro::Task<> checkInitialToken();
// A token arrived while running. With someone signed in the operator confirms the switch first;
// an empty token is then ignored.
QCoro::Task<> onTokenReceived(QString token);
// Installs the handler of the "ridodor" channel.
void registerChannelHandler();
} // namespace HandOver
