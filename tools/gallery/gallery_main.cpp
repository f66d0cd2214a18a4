/*
 * Renders the gallery to PNG files and prints their paths, one per line. A normal run renders its
 * own pictures, then starts the same program with --scale and adds the paths that second run
 * prints to its list. Standard output is thus the channel between the two runs, so messages go to
 * stderr. The platform, backend address and scale must be in the environment before the
 * application object is built.
 */
#include "gallery.h"
#include "helpers/app_theme.h"
#include "main/ridodor_application.h"

#include <QCommandLineParser>
#include <QProcess>
#include <QTextStream>
#include <cstring>

namespace {
const char *const kLargeScale = "1.5";

// --scale has to act before the application object exists: Qt reads the scale once, at start.
void applyScaleArgument(int argc, char **argv)
{
    // Stops one short of the end, so argv[i + 1] always exists; a --scale with nothing after it is
    // left to the parser.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--scale") == 0)
            qputenv("QT_SCALE_FACTOR", argv[i + 1]);
    }
}
} // namespace

int main(int argc, char **argv)
{
    // A platform already set in the environment wins; offscreen is the fallback, so no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    // Pictures never talk to a server.
    qputenv("RIDODOR_BACKEND_URL", "http://127.0.0.1:9/api/");
    applyScaleArgument(argc, argv);
    RidodorApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders every page of Ridodor to PNG files."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the images."), QStringLiteral("dir"),
                      QStringLiteral("gallery")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("Only shots whose name contains this."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("scale"),
                      QStringLiteral("Only the key pages, at this interface scale (what QT_SCALE_FACTOR does)."),
                      QStringLiteral("factor")});
    parser.process(app);

    QDir out(parser.value(QStringLiteral("out")));
    if (!out.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "não foi possível criar " << out.path() << "\n";
        return 1;
    }
    AppTheme::loadFonts();
    Gallery gallery(out);
    const QString only = parser.value(QStringLiteral("only"));
    QTextStream stdoutStream(stdout);
    // Returns before the second process is started; otherwise each run would start another.
    if (parser.isSet(QStringLiteral("scale"))) {
        for (const auto &file : gallery.renderLarge(only))
            stdoutStream << file << "\n";
        return 0;
    }

    QStringList files = gallery.renderAll(only);
    // The key pages again at the large scale, in a second run of this program.
    QProcess large;
    // Errors of the second run go straight to this one's stderr, while its output stays captured
    // for the list below.
    large.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{QStringLiteral("--out"), out.path(), QStringLiteral("--scale"), QString::fromLatin1(kLargeScale)};
    if (!only.isEmpty())
        arguments << QStringLiteral("--only") << only;
    large.start(QCoreApplication::applicationFilePath(), arguments);
    // Waits without a time limit. A program that did not start, a crash and a non-zero exit code
    // all count as failure.
    if (!large.waitForFinished(-1) || large.exitStatus() != QProcess::NormalExit || large.exitCode() != 0) {
        QTextStream(stderr) << "as páginas em escala " << kLargeScale << " falharam\n";
        return 1;
    }
    files += QString::fromUtf8(large.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const auto &file : files)
        stdoutStream << file << "\n";
    return files.isEmpty() ? 1 : 0;
}
