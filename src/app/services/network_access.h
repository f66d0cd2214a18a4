#pragma once

class QNetworkAccessManager;

// One manager per thread, shared by every client, so connections stay alive across the
// short-lived services.
QNetworkAccessManager &sharedNetworkAccess();
