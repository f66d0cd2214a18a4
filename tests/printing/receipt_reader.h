/*
 * Turns the bytes of a PDF into values a test can compare. read() saves them to a temporary file,
 * then sends that path through runTool() to pdftotext for the text, to pdfinfo for page size and
 * count, and to pdftotext again for the word boxes. A tool that fails ends the test program, while
 * output that does not match a pattern leaves zeros or missing words.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// Reads receipts back the way a person would check them: poppler's pdftotext and pdfinfo.
struct ReceiptPdf {
    QString text;  // whitespace collapsed to single blanks
    QString lines; // as pdftotext lays it out
    QSizeF pageSize;
    int pages = 0;
    // Height of the first box of each word, for comparing text sizes.
    QHash<QString, double> wordHeights;

    static QString runTool(const QString &tool, const QStringList &args)
    {
        QProcess p;
        p.start(tool, args);
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            qFatal("%s failed: %s", qPrintable(tool), p.readAllStandardError().constData());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static ReceiptPdf read(const QByteArray &pdf)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("receipt.pdf"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(pdf);
        // Closed before the tools start, because bytes still in QFile's buffer would be absent
        // from what they read.
        file.close();
        ReceiptPdf out;
        out.lines = runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        out.text = out.lines.simplified();
        const QString info = runTool(QStringLiteral("pdfinfo"), {path});
        const auto size = QRegularExpression(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")).match(info);
        out.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
        out.pages = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(info).captured(1).toInt();
        const QString boxes = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        static const QRegularExpression word(QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            // Captures 2 and 4 are yMin and yMax: a word from 10.0 to 19.5 is 9.5 high.
            const auto m = it.next();
            if (!out.wordHeights.contains(m.captured(5)))
                out.wordHeights.insert(m.captured(5), m.captured(4).toDouble() - m.captured(2).toDouble());
        }
        return out;
    }
};
