/*
 * Builds a column of logo, spinner and message, and registers itself with LoadingOverlay before
 * main() so the overlay can create it without knowing the class. The constructor leaves the logo
 * empty; resizeEvent gives it its picture and size, because both depend on the window height. An
 * empty message hides its label.
 */
#include "loading_view.h"
#include "helpers/resource_picture.h"

#include "helpers/app_styles.h"
#include "helpers/loading_overlay.h"
#include "spinner.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
// The overlay lives in helpers, which cannot see the views: this view offers itself at load time.
const bool g_registered = [] {
    // Static initialisation just stores the lambda; no widget may be built until a QApplication
    // exists, so construction waits for the call.
    LoadingOverlay::setViewFactory([](QWidget *parent) { return new LoadingView(parent); });
    return true;
}();
} // namespace

LoadingView::LoadingView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(28);
    column->addStretch(1);

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("loadingLogo"));
    m_logo->setAccessibleName(QStringLiteral("Ridodor"));
    m_logo->setAlignment(Qt::AlignCenter);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);

    m_spinner = new Spinner(36, this);
    m_spinner->setColor(Qt::white);
    m_spinner->setLineWidth(3.5);
    column->addWidget(m_spinner, 0, Qt::AlignHCenter);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("loadingMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setFont(AppStyles::title().font);
    m_message->setStyleSheet(QStringLiteral("color: white;"));
    column->addWidget(m_message);
    column->addStretch(1);
}

QString LoadingView::message() const { return m_message->text(); }

void LoadingView::setMessage(const QString &message)
{
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

void LoadingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A 700 px high window gives a 140 px logo, a 200 px one stops at 48. The picture is scaled
    // again when the side changes; at a pixel ratio of 1.5, 140 needs 210 real pixels to stay
    // sharp.
    const int side = std::max(48, qRound(window()->height() * 0.2));
    if (m_logo->height() != side) {
        const QPixmap logo = ResourcePicture::pixmap(QStringLiteral(":/assets/images/logo.png"));
        const qreal ratio = devicePixelRatioF();
        QPixmap scaled = logo.scaled(QSize(side, side) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        m_logo->setPixmap(scaled);
        m_logo->setFixedSize(side, side);
    }
}
