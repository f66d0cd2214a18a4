# Headers compiled once per target instead of once per file. Only stable, widely used headers
# belong here (Qt, QCoro, nlohmann/json, the standard library): never one of ours, or every edit
# to it rebuilds everything.
set(RIDODOR_APP_PCH_HEADERS
  <optional> <memory> <functional> <stdexcept> <exception> <cmath> <vector> <map>
  <QtCore/QtCore> <QtGui/QtGui> <QtWidgets/QtWidgets>
  <QtNetwork/QNetworkAccessManager> <QtNetwork/QNetworkReply> <QtNetwork/QNetworkRequest>
  <QCoroTask> <QCoroNetworkReply> <QCoroSignal> <QCoroTimer>
  <nlohmann/json.hpp>)

set(RIDODOR_DEVSERVER_PCH_HEADERS
  <algorithm> <functional> <map> <memory> <optional> <stdexcept> <vector> <deque> <random>
  <QtCore/QtCore> <QtNetwork/QtNetwork> <QtWebSockets/QWebSocket> <QtWebSockets/QWebSocketServer>
  <QtHttpServer/QAbstractHttpServer> <QtHttpServer/QHttpServerRequest> <QtHttpServer/QHttpServerResponder>
  <nlohmann/json.hpp>)
