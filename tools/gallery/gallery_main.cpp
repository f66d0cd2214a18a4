#include "gallery.h"
#include "helpers/app_theme.h"
#include "main/ridodor_application.h"

#include <QCommandLineParser>
#include <QTextStream>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    // Pictures never talk to a server.
    qputenv("RIDODOR_BACKEND_URL", "http://127.0.0.1:9/api/");
    RidodorApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders every page of Ridodor to PNG files."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder for the images."), QStringLiteral("dir"),
                      QStringLiteral("gallery")});
    parser.addOption({QStringLiteral("only"), QStringLiteral("Only shots whose name contains this."), QStringLiteral("text")});
    parser.process(app);

    QDir out(parser.value(QStringLiteral("out")));
    if (!out.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "não foi possível criar " << out.path() << "\n";
        return 1;
    }
    AppTheme::loadFonts();
    Gallery gallery(out);
    const QStringList files = gallery.renderAll(parser.value(QStringLiteral("only")));
    QTextStream stdoutStream(stdout);
    for (const auto &file : files)
        stdoutStream << file << "\n";
    return files.isEmpty() ? 1 : 0;
}
