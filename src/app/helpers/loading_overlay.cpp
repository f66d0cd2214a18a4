/*
 * One widget covering the root is created by installOn and driven by the static show and hide;
 * until it exists they do nothing. show sets the message and then fades in, hide fades the same
 * widget out, and the end of a fade either hides it and gives the focus back or drops the opacity
 * effect. isVisible turns false as soon as a fade-out starts, although the widget goes on blocking
 * input until the fade ends.
 */
#include "loading_overlay.h"

#include "core/timing.h"
#include "overlay_host.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Dims the whole root and swallows every click and key while it shows.
class OverlayWidget : public QWidget
{
public:
    OverlayWidget(QWidget *root, const LoadingOverlay::ViewFactory &factory) : QWidget(root)
    {
        setObjectName(QStringLiteral("loadingOverlay"));
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::StrongFocus);
        OverlayHost::mark(this, OverlayHost::Layer::loading);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        if (factory)
            m_view = factory(this);
        if (!m_view) {
            // Without the kit's view (tests of lower layers), a plain message still says what runs.
            auto *label = new QLabel(this);
            label->setAlignment(Qt::AlignCenter);
            label->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: 600;"));
            m_view = label;
        }
        layout->addWidget(m_view);
        m_effect = new QGraphicsOpacityEffect(this);
        m_effect->setOpacity(0.0);
        setGraphicsEffect(m_effect);
        m_fade = new QPropertyAnimation(m_effect, "opacity", this);
        // Reached only when a fade runs to its end: stop() in fadeTo does not emit finished, so
        // m_hiding here belongs to the latest request.
        connect(m_fade, &QPropertyAnimation::finished, this, [this] {
            if (m_hiding) {
                QWidget::hide();
                if (m_previousFocus)
                    m_previousFocus->setFocus();
            } else {
                // A graphics effect at rest would repaint the whole window through a pixmap.
                setGraphicsEffect(nullptr);
                // setGraphicsEffect deletes the effect it replaces, so the pointer must be
                // cleared; fadeTo then makes a new effect and points the animation at it.
                m_effect = nullptr;
            }
        });
        // A child outside a layout does not follow its parent's size, so the root's resizes are
        // watched in eventFilter.
        root->installEventFilter(this);
        setGeometry(root->rect());
        QWidget::hide();
    }

    void setMessage(const QString &message)
    {
        // The overlay takes the focus when it shows: a screen reader then says what is running.
        setAccessibleName(message);
        if (auto *label = qobject_cast<QLabel *>(m_view))
            label->setText(message);
        else
            m_view->setProperty("message", message);
    }
    QString message() const
    {
        if (auto *label = qobject_cast<QLabel *>(m_view))
            return label->text();
        return m_view->property("message").toString();
    }

    // A fade may be turned round midway: it starts from the current opacity, so hiding at 0.4 runs
    // from 0.4 to 0 without a jump.
    void fadeTo(bool visible)
    {
        m_hiding = !visible;
        if (!m_effect) {
            m_effect = new QGraphicsOpacityEffect(this);
            // The effect is dropped only after a finished fade-in, so a fade-out that finds none
            // starts from full opacity.
            m_effect->setOpacity(visible ? 0.0 : 1.0);
            setGraphicsEffect(m_effect);
            m_fade->setTargetObject(m_effect);
        }
        // Done only when coming from hidden. During a fade-out the overlay may hold the focus
        // itself, and recording it again would lose the widget to return to.
        if (visible && !isVisible()) {
            m_previousFocus = QApplication::focusWidget();
            setGeometry(parentWidget()->rect());
            QWidget::show();
            OverlayHost::restack(parentWidget());
            setFocus(Qt::OtherFocusReason);
        }
        m_fade->stop();
        m_fade->setDuration(static_cast<int>(Timing::scaled(200ms).count()));
        m_fade->setStartValue(m_effect->opacity());
        m_fade->setEndValue(visible ? 1.0 : 0.0);
        m_fade->start();
    }

    bool isShowing() const { return isVisible() && !m_hiding; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // 255 * 0.65 is 165.75, rounded to an alpha of 166.
        p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.65)));
    }
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
    // Escape (the back action) and every other key stop here; so does Tab.
    void keyPressEvent(QKeyEvent *event) override { event->accept(); }
    // Returning false tells Qt that no other widget took the focus, so it stays on the overlay.
    bool focusNextPrevChild(bool) override { return false; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // The base filter returns false, so the root still handles its own events.
        return QWidget::eventFilter(watched, event);
    }

private:
    QWidget *m_view = nullptr;
    QGraphicsOpacityEffect *m_effect = nullptr;
    QPropertyAnimation *m_fade = nullptr;
    // Becomes null if that widget is destroyed while the overlay shows, and the focus is then left
    // alone.
    QPointer<QWidget> m_previousFocus;
    bool m_hiding = false;
};

// The root owns the overlay as its parent; when the root goes, this turns null and the static
// calls do nothing again.
QPointer<OverlayWidget> g_loadingOverlay;

// Built on first use: the view registers itself from another file's static initialiser, which may
// run before this file's statics are constructed.
LoadingOverlay::ViewFactory &viewFactory()
{
    static LoadingOverlay::ViewFactory factory;
    return factory;
}

} // namespace

// Affects only overlays installed afterwards, since the view is built in the widget's constructor.
void LoadingOverlay::setViewFactory(ViewFactory factory) { viewFactory() = std::move(factory); }

void LoadingOverlay::installOn(QWidget *root)
{
    if (g_loadingOverlay && g_loadingOverlay->parentWidget() == root)
        return;
    // A different root gets a fresh overlay; deleting through a null pointer on the first install
    // does nothing.
    delete g_loadingOverlay;
    OverlayHost::setRoot(root);
    g_loadingOverlay = new OverlayWidget(root, viewFactory());
}

void LoadingOverlay::show(const QString &message)
{
    if (!g_loadingOverlay)
        return;
    g_loadingOverlay->setMessage(message);
    g_loadingOverlay->fadeTo(true);
}

void LoadingOverlay::hide()
{
    // This asks the widget's own visibility, so hiding an overlay that is not on screen starts no
    // fade.
    if (g_loadingOverlay && g_loadingOverlay->isVisible())
        g_loadingOverlay->fadeTo(false);
}

bool LoadingOverlay::isVisible() { return g_loadingOverlay && g_loadingOverlay->isShowing(); }

QString LoadingOverlay::message() { return g_loadingOverlay ? g_loadingOverlay->message() : QString(); }
