#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

class NetworkPicture;

// The square that shows an editor's picture: the bytes just picked, else the saved picture's
// address, else an "add a photo" mark.
class CatalogPicturePreview : public QWidget
{
    Q_OBJECT
public:
    enum class Shows { nothing, pickedBytes, address };

    CatalogPicturePreview(int side, QWidget *parent = nullptr);

    void showBytes(const QByteArray &bytes);
    void showAddress(const QString &address);
    void showNothing();
    Shows shows() const { return m_shows; }
    QString address() const { return m_address; }

    QSize sizeHint() const override { return {m_side, m_side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_side = 40;
    Shows m_shows = Shows::nothing;
    QImage m_picked;
    QString m_address;
    NetworkPicture *m_network = nullptr;
};
