#pragma once

#include "views/components/network_picture.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QPropertyAnimation;
class QToolButton;

// Pictures over the whole window, one per page: a top bar with "i / n" and a way back, a pager
// moved by the round previous and next buttons (or the arrow keys), each picture zoomable.
class FullscreenGallery : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double position READ position WRITE setPosition)
public:
    // The headers a picture's request carries (an authorization for the host that issued it).
    using HeadersFor = std::function<NetworkPicture::Headers(const QUrl &)>;
    static constexpr int kRoundButton = 75;
    static constexpr int kEdgeGap = 10;

    FullscreenGallery(QList<QUrl> urls, int index, HeadersFor headersFor, QWidget *root);

    // Opens over the window of `context` and ends when the viewer is closed (or goes).
    static QCoro::Task<> open(QWidget *context, QList<QUrl> urls, int index, HeadersFor headersFor = {});

    int currentIndex() const { return m_index; }
    int count() const { return int(m_pictures.size()); }
    QString title() const;
    NetworkPicture *pictureAt(int index) const { return m_pictures.value(index); }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }

    void goTo(int index, bool animated = true);
    void next() { goTo(m_index + 1); }
    void previous() { goTo(m_index - 1); }
    void dismiss();

    // The pager's place in pages (fractional while it moves).
    double position() const { return m_position; }
    void setPosition(double position);

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutPages();
    void refreshChrome();

    QList<NetworkPicture *> m_pictures;
    QWidget *m_bar = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_viewport = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QPropertyAnimation *m_slide = nullptr;
    int m_index = 0;
    double m_position = 0;
    bool m_laidOut = false;
    QPointer<QWidget> m_returnFocus;
};
