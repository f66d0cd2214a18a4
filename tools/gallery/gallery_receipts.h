#pragma once

#include <QDir>
#include <QStringList>

// The paper receipts of a few fixture orders on every paper, turned into PNG pages with pdftoppm.
namespace GalleryReceipts {
QStringList render(const QDir &out, const QString &filter);
}
