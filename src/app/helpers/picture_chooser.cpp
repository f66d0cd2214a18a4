/*
 * Lets the user pick one picture file and hands back its name and raw bytes, or nothing. choose()
 * awaits the dialog and passes the first selected path to load(), which reads the file and asks
 * refusal() whether the bytes are usable. A refusal in load() shows an error toast and gives an
 * empty result, so the caller of choose() sees a cancel and a refused file alike.
 */
#include "picture_chooser.h"

#include "app_toasts.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QStandardPaths>

namespace {
const QString kPictureTooLargeTitle = QStringLiteral("Imagem muito grande");
const QString kPictureUnreadableTitle = QStringLiteral("Não foi possível usar esta imagem");
} // namespace

QString PictureChooser::nameFilter()
{
    return QStringLiteral("Imagens (*.png *.jpg *.jpeg *.webp *.gif)");
}

std::optional<QString> PictureChooser::refusal(const QByteArray &bytes)
{
    if (bytes.size() > maxBytes)
        return QStringLiteral("Escolha uma imagem de até 10 MB.");
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Decoding at a small size is enough to know the whole file reads, and stays quick.
    const QSize size = reader.size();
    // A 4000x3000 picture is decoded at 64x48. One with a side of 64 or less, or of unknown size,
    // is decoded as it is.
    if (size.isValid() && size.width() > 64 && size.height() > 64)
        reader.setScaledSize(size.scaled(64, 64, Qt::KeepAspectRatio));
    if (bytes.isEmpty() || reader.read().isNull())
        return QStringLiteral("O arquivo não é uma imagem que o programa consiga ler (PNG, JPG, WEBP ou GIF).");
    return std::nullopt;
}

std::optional<PickedPicture> PictureChooser::load(const QString &path)
{
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    if (file.size() > maxBytes) {
        AppToasts::error(kPictureTooLargeTitle, QStringLiteral("%1: escolha uma imagem de até 10 MB.").arg(name));
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        AppToasts::error(kPictureUnreadableTitle, QStringLiteral("%1: %2").arg(name, file.errorString()));
        return std::nullopt;
    }
    // Reading one byte past the limit lets refusal() notice a file that grew after the size check,
    // without loading all of it.
    PickedPicture picked{name, file.read(maxBytes + 1)};
    if (const auto why = refusal(picked.bytes)) {
        AppToasts::error(picked.bytes.size() > maxBytes ? kPictureTooLargeTitle : kPictureUnreadableTitle,
                         QStringLiteral("%1: %2").arg(name, *why));
        return std::nullopt;
    }
    return picked;
}

QCoro::Task<std::optional<PickedPicture>> PictureChooser::choose(QWidget *parent)
{
    // The parent window can destroy the dialog during the await; the guarded pointer then turns
    // null and is tested afterwards.
    QPointer<QFileDialog> dialog = new QFileDialog(
        parent ? parent->window() : nullptr, QStringLiteral("Escolher imagem"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), nameFilter());
    dialog->setObjectName(QStringLiteral("pictureChooser"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    // Not WA_DeleteOnClose: the answer reaches us queued, and a dialog already deleted by then
    // would drop it and leave the choice hanging.
    const auto result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    // Deletion waits for the event loop, so selectedFiles() can still be read below.
    dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty())
        co_return std::nullopt;
    co_return load(files.first());
}
