# Headers compiled once per target instead of once per file. Only stable, widely used headers
# belong here (Qt, QCoro, nlohmann/json, the standard library): never one of ours, or every edit
# to it rebuilds everything. Keep the list short: g++ loads the whole header image into every file,
# and whole Qt modules (<QtWidgets>) made each file slower than parsing what it really includes.
set(RIDODOR_APP_PCH_HEADERS
  <optional> <memory> <functional> <stdexcept> <exception> <cmath> <vector> <map>
  <QString> <QObject> <QPointer> <QWidget>
  <QtNetwork/QNetworkAccessManager> <QtNetwork/QNetworkReply> <QtNetwork/QNetworkRequest>
  <QCoroTask> <QCoroNetworkReply> <QCoroSignal> <QCoroTimer>
  <nlohmann/json.hpp>)

set(RIDODOR_DEVSERVER_PCH_HEADERS
  <algorithm> <functional> <map> <memory> <optional> <stdexcept> <vector> <deque> <random>
  <QString> <QObject>
  <QtHttpServer/QAbstractHttpServer> <QtHttpServer/QHttpServerRequest> <QtHttpServer/QHttpServerResponder>
  <nlohmann/json.hpp>)
