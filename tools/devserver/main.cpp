/*
 * Reads the options, starts the local server and keeps it running in Qt's event loop. The steps
 * depend on their order: the training checks come first, the time scale is set before the server
 * is built, the token lifetime before it starts, and the order simulator is created once the port
 * is bound. Invalid arguments or a bad training token exit with 2; a parent that has gone or a
 * port that cannot be bound exits with 1.
 */
#include "demo_seed.h"
#include "dev_server.h"
#include "ifood_simulator.h"
#include "order_simulator.h"
#include "time_scale.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // The menu pictures are drawn with QPainter, which needs a GUI application; no window is
    // ever shown, so the offscreen platform serves wherever this runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ridodor-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Servidor local que faz o papel do backend, dos marketplaces, do tempo real e do Sentry."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Porta (8787; 0 escolhe uma livre)."),
                                        QStringLiteral("N"), QStringLiteral("8787"));
    const QCommandLineOption simulateOption(QStringLiteral("simulate"),
                                            QStringLiteral("Novos pedidos a cada 20 a 60 s."));
    const QCommandLineOption scaleOption(QStringLiteral("time-scale"),
                                         QStringLiteral("Multiplica todas as esperas (padrão: RIDODOR_TIME_SCALE ou 1)."),
                                         QStringLiteral("X"));
    const QCommandLineOption lifetimeOption(QStringLiteral("token-lifetime"),
                                            QStringLiteral("Validade dos tokens do iFood em segundos (padrão: 21600 vezes a escala)."),
                                            QStringLiteral("S"));
    const QCommandLineOption largeMenuOption(QStringLiteral("large-menu"),
                                             QStringLiteral("A loja de demonstração começa com um cardápio grande (3.000 produtos, 300 grupos de complementos)."));
    const QCommandLineOption trainingOption(
        QStringLiteral("training"),
        QStringLiteral("Treino do app: entra com o token de RIDODOR_TRAINING_TOKEN, traz um pedido e uma negociação "
                       "logo no começo e termina junto com o processo RIDODOR_TRAINING_PARENT."));
    parser.addOptions({portOption, simulateOption, scaleOption, lifetimeOption, largeMenuOption, trainingOption});
    // Ends the process by itself for --help and for unknown options, so the code below sees only
    // options that parsed.
    parser.process(app);

    const bool training = parser.isSet(trainingOption);
    QByteArray trainingToken;
    if (training) {
        // The app that started us may go at any moment, even by a crash: we go with it.
        bool parentOk = false;
        const qint64 parent = qEnvironmentVariable("RIDODOR_TRAINING_PARENT").toLongLong(&parentOk);
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Checked after prctl() on purpose: a parent that died before that call sends no signal,
        // but getppid() then names another process. In the opposite order, a death between the two
        // calls would go unnoticed.
        if (!parentOk || ::getppid() != parent) {
            std::fprintf(stderr, "treino: o processo que pediu o treino já terminou\n");
            return 1;
        }
        // The token comes through the environment so that no other user reads it in a process list.
        trainingToken = qgetenv("RIDODOR_TRAINING_TOKEN");
        // Removed once copied, so that processes started from here do not inherit it.
        qunsetenv("RIDODOR_TRAINING_TOKEN");
        // An unset variable gives an empty array and ends here too.
        if (trainingToken.size() < 32) {
            std::fprintf(stderr, "treino: RIDODOR_TRAINING_TOKEN ausente ou curto demais\n");
            return 2;
        }
    }

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // The range is checked while the value is still a wide integer: 70000 parses well, but cast to
    // quint16 it would become 4464.
    if (!ok || port > 65535) {
        std::fprintf(stderr, "porta inválida: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    QString scaleText = parser.value(scaleOption);
    // The option wins over the environment, and the environment over 1. The fallback covers only
    // an unset variable; one set to empty text fails the number check below.
    if (scaleText.isEmpty())
        scaleText = qEnvironmentVariable("RIDODOR_TIME_SCALE", QStringLiteral("1"));
    const double scale = scaleText.toDouble(&ok);
    if (!ok || scale <= 0) {
        std::fprintf(stderr, "escala de tempo inválida: %s\n", qPrintable(scaleText));
        return 2;
    }
    // Must precede the first wait, which may otherwise start at another scale.
    TimeScale::set(scale);

    DevServer server;
    // Only the default follows the scale: at 0.01 it is 216 seconds. A value given with
    // --token-lifetime is used as it stands.
    double lifetime = 21600 * scale;
    if (parser.isSet(lifetimeOption)) {
        lifetime = parser.value(lifetimeOption).toDouble(&ok);
        if (!ok || lifetime <= 0) {
            std::fprintf(stderr, "validade de token inválida: %s\n", qPrintable(parser.value(lifetimeOption)));
            return 2;
        }
    }
    // Affects only tokens issued afterwards, hence before start().
    server.context().ifood->setTokenLifetime(lifetime);

    server.setLargeMenu(parser.isSet(largeMenuOption));
    // With port 0 the system picks a free one, so the messages below print the returned number,
    // not the requested one. A return of 0 means failure.
    const quint16 bound = server.start(static_cast<quint16>(port));
    if (!bound) {
        std::fprintf(stderr, "não foi possível escutar na porta %u\n", port);
        return 1;
    }
    // Stored before the address is printed, so whoever waits for that line finds the token already
    // usable.
    if (training)
        server.context().state.handoverTokens[trainingToken.toStdString()] = DemoSeed::kOwnerId;
    // Tests read this first line to learn the port: keep it first, and flush it.
    std::printf("listening on http://127.0.0.1:%u\n", bound);
    std::printf("conta de demonstração: %s / senha %s\n", DemoSeed::kOwnerEmail, DemoSeed::kOwnerPassword);
    std::printf("caixa: %s / senha %s\n", DemoSeed::kCashierEmail, DemoSeed::kCashierPassword);
    std::fflush(stdout);

    // Declared after the server, whose context it refers to, so it is destroyed first. Training
    // takes precedence over --simulate and joins the same random flow after its guided part.
    OrderSimulator simulator(server.context(), server.orders());
    if (training)
        simulator.startGuided();
    else if (parser.isSet(simulateOption))
        simulator.start();
    return app.exec();
}
