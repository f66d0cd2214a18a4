#include "splash_page.h"

#include "repositories/global_state.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

SplashPage::SplashPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("splashPage"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("splashLogo"));
    const QPixmap wordmark(palette().window().color().lightness() < 128 ? QStringLiteral(":/assets/images/logo-wordmark-dark.png")
                                               : QStringLiteral(":/assets/images/logo-wordmark.png"));
    logo->setPixmap(wordmark.scaledToWidth(320, Qt::SmoothTransformation));
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);
    layout->addSpacing(32);

    auto *spinner = new QProgressBar(this);
    spinner->setObjectName(QStringLiteral("splashSpinner"));
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(160, 4);
    layout->addWidget(spinner, 0, Qt::AlignHCenter);
    layout->addSpacing(32);

    auto *status = new QLabel(QStringLiteral("Carregando seus dados..."), this);
    status->setObjectName(QStringLiteral("splashStatus"));
    status->setAlignment(Qt::AlignCenter);
    layout->addWidget(status);
    layout->addStretch();
}

void SplashPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // After the first frame: the close button quits again while the splash is up.
    QTimer::singleShot(0, this, [] { homeScreenActive() = false; });
}
