#pragma once

#include <QString>
#include <optional>

// A hand-over token as the host passes it: "token", or "token||flags" where only the first piece
// signs in and the flags steer the new-connection flow.
struct HandOverToken {
    QString token;
    // What follows the first "||"; none when there is no separator.
    std::optional<QString> flags;

    static HandOverToken split(const QString &text);
    // True when there is nothing to sign in with.
    bool isEmpty() const { return token.trimmed().isEmpty(); }
    // The connections page opens after signing in unless the flags say "notaddprovider".
    bool openAddProvider() const;
};
