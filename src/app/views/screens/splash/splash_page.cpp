/*
 * Shows a logo, a spinner and a status line while a SplashController prepares the program, then
 * hands over to the screen the controller picks. The constructor only builds the look and wires
 * the signals; the first show event queues the actual work for the next turn of the event loop,
 * and it runs only when autoStart is set. From then on the controller drives the page: its texts
 * go straight to the status label, and its target reaches onNextScreen, which does the navigation.
 */
#include "splash_page.h"
#include "helpers/resource_picture.h"

#include "core/log.h"
#include "core/run_detached.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "patch_update_screen.h"
#include "repositories/global_state.h"
#include "update_required_screen.h"
#include "views/components/spinner.h"
#include "views/page_routes.h"

#include <QLabel>
#include <QMetaEnum>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

SplashPage::SplashPage(QWidget *parent, bool autoStart)
    : QWidget(parent), m_controller(new SplashController(this)), m_autoStart(autoStart)
{
    setObjectName(QStringLiteral("splashPage"));
    // Takes the focus so no field of an earlier page keeps it.
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("splashLogo"));
    logo->setAccessibleName(QStringLiteral("Ridodor"));
    const QPixmap wordmark = ResourcePicture::pixmap(AppColors::isDark() ? QStringLiteral(":/assets/images/logo-wordmark-dark.png")
                                                                         : QStringLiteral(":/assets/images/logo-wordmark.png"));
    const qreal ratio = devicePixelRatioF();
    // Scaled in device pixels and then told its ratio, so the logo stays 280 logical units wide
    // and sharp: at ratio 2 the pixmap is 560 pixels wide and still takes up 280.
    QPixmap scaled = wordmark.scaledToWidth(int(280 * ratio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    logo->setPixmap(scaled);
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    layout->addSpacing(40);

    auto *spinner = new Spinner(32, this);
    spinner->setObjectName(QStringLiteral("splashSpinner"));
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    layout->addSpacing(32);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("splashStatus"));
    m_status->setAlignment(Qt::AlignCenter);
    AppStyles::subHeader().withColor(AppColors::textMuted()).applyTo(m_status);
    layout->addWidget(m_status);
    layout->addStretch();

    // Wired here, while the work waits for showEvent, so no early status text or target is missed.
    connect(m_controller, &SplashController::statusChanged, m_status, &QLabel::setText);
    connect(m_controller, &SplashController::nextScreenReady, this, &SplashPage::onNextScreen);
    if (!autoStart)
        m_status->setText(QStringLiteral("Carregando seus dados..."));
}

void SplashPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus();
    if (m_started)
        return;
    // Set before the timer is queued, so a second show event cannot start the loading twice. The
    // focus above is still taken on each show.
    m_started = true;
    QPointer<SplashPage> self(this);
    // After the first frame: the close button quits again while the splash is up.
    QTimer::singleShot(0, this, [self] {
        homeScreenActive() = false;
        if (self && self->m_autoStart)
            runDetached(self->m_controller->initAppData(), QStringLiteral("início"));
    });
}

void SplashPage::onNextScreen(SplashController::Target target)
{
    qCInfo(lcApp) << "abertura concluída:" << QMetaEnum::fromType<SplashController::Target>().valueToKey(int(target));
    switch (target) {
    case SplashController::Target::updateRequired:
        PageRoutes::replaceAllWith(new UpdateRequiredScreen());
        break;
    case SplashController::Target::patchUpdate:
        PageRoutes::replaceAllWith(new PatchUpdateScreen());
        break;
    case SplashController::Target::home:
        PageRoutes::replaceAllWith(PageRoutes::home());
        break;
    case SplashController::Target::login:
        PageRoutes::replaceAllWith(PageRoutes::login());
        break;
    }
}
