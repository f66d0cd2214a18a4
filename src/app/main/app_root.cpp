#include "app_root.h"

#include "controllers/connection_tokens.h"
#include "helpers/app_theme.h"
#include "helpers/app_toasts.h"
#include "helpers/loading_overlay.h"
#include "helpers/navigator.h"
#include "repositories/global_state.h"
#include "views/components/dialogs/dialog_cancellation_prompt.h"
#include "views/components/training/training_band.h"
#include "views/screens/splash/splash_page.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// The system's own brightness, read before our palette replaces the application's.
bool systemIsDark()
{
    static const bool dark = QApplication::palette().window().color().lightness() < 128;
    return dark;
}
} // namespace

App::App(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("appRoot"));
    systemIsDark();
    setWindowTitle(QStringLiteral("Ridodor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TrainingBand(this));
    m_navigator = new Navigator(this);
    layout->addWidget(m_navigator);

    applyTheme();
    m_navigator->push(new SplashPage());
    AppToasts::installOn(this);
    LoadingOverlay::installOn(this);
    m_cancellationPrompt = std::make_unique<DialogCancellationPrompt>(m_navigator);
    CancellationPrompt::install(m_cancellationPrompt.get());
    ConnectionTokens::install();

    connect(&themeMode(), &NotifierBase::changed, this, &App::applyTheme);
    qApp->installEventFilter(this);
}

App::~App()
{
    // Withdraws the prompt only while it is still this root's own, so one installed later by
    // another owner stays.
    if (CancellationPrompt::installed() == m_cancellationPrompt.get())
        CancellationPrompt::install(nullptr);
}

bool App::isDarkMode()
{
    switch (themeMode().value()) {
    case ThemeMode::dark: return true;
    case ThemeMode::light: return false;
    case ThemeMode::system: break;
    }
    return systemIsDark();
}

void App::applyTheme() { AppTheme::apply(isDarkMode()); }

bool App::eventFilter(QObject *watched, QEvent *event)
{
    // A click outside the focused field takes the focus away, as on a touch screen.
    if (event->type() == QEvent::MouseButtonPress) {
        QWidget *focused = QApplication::focusWidget();
        auto *target = qobject_cast<QWidget *>(watched);
        // A press inside the focused widget, in another window or on a widget that takes focus by
        // click is left to Qt's own handling.
        if (focused && target && target != focused && !focused->isAncestorOf(target) && target->window() == window()
            && !(target->focusPolicy() & Qt::ClickFocus))
            focused->clearFocus();
    }
    // The press is not consumed, so the clicked widget still receives it.
    return QWidget::eventFilter(watched, event);
}
