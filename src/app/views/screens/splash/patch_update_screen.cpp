/*
 * Checks for a patch, installs it when the status is outdated and tells the user how it went. The
 * work runs in the coroutine runUpdate(), started after the first show or by the retry button, and
 * reports each step through setState(), which stores it and repaints with refresh(). When the
 * attempts are used up the user can retry or, unless the patch is mandatory, go on without it. The
 * coroutine can outlive the screen, so it tests a guarded pointer after each wait before touching
 * members.
 */
#include "patch_update_screen.h"

#include "core/errors.h"
#include "core/run_detached.h"
#include "core/timing.h"
#include "helpers/app_colors.h"
#include "helpers/app_icons.h"
#include "helpers/app_styles.h"
#include "repositories/global_state.h"
#include "services/patch_updater.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/spinner.h"
#include "views/components/update_card.h"
#include "views/page_routes.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace std::chrono_literals;

// Takes over the updater passed in, or makes its own when given none, so m_updater is never null
// afterwards.
PatchUpdateScreen::PatchUpdateScreen(QWidget *parent, std::unique_ptr<PatchUpdater> updater, bool autoStart)
    : QWidget(parent), m_updater(updater ? std::move(updater) : std::make_unique<PatchUpdater>()), m_autoStart(autoStart)
{
    setObjectName(QStringLiteral("patchUpdateScreen"));
    auto *card = new UpdateCard(560, this);
    auto *body = card->body();

    m_spinner = new Spinner(36, card);
    body->addWidget(m_spinner, 0, Qt::AlignHCenter);
    m_icon = new QLabel(card);
    m_icon->setAlignment(Qt::AlignCenter);
    body->addWidget(m_icon);
    m_title = new QLabel(card);
    m_title->setObjectName(QStringLiteral("patchTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    body->addWidget(m_title);
    m_detail = new QLabel(card);
    m_detail->setObjectName(QStringLiteral("patchDetail"));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    body->addWidget(m_detail);

    QPointer<PatchUpdateScreen> self(this);
    m_retry = new CustomButton(QStringLiteral("Tentar novamente"), card);
    m_retry->setObjectName(QStringLiteral("patchRetry"));
    m_retry->setOnPressed([self] {
        if (!self)
            return;
        // runUpdate() does not reset the count itself. Left at 3, the next failure would make it 4
        // and end the new run after a single try.
        self->m_attempts = 0;
        self->m_error.clear();
        runDetached(self->runUpdate(), QStringLiteral("atualização"));
    });
    body->addSpacing(8);
    body->addWidget(m_retry);
    m_continue = new CustomButton(QStringLiteral("Continuar sem atualizar"), card);
    m_continue->setObjectName(QStringLiteral("patchContinue"));
    m_continue->setBackground(Qt::transparent);
    m_continue->setBorderColor(AppColors::border());
    m_continue->setOnPressed([self] {
        if (self)
            self->continueWithoutUpdate();
    });
    body->addWidget(m_continue);

    UpdateCard::centred(card, this);
    refresh();
}

// Defined here, where PatchUpdater is a complete type, because the unique_ptr member needs that to
// delete it.
PatchUpdateScreen::~PatchUpdateScreen() = default;

void PatchUpdateScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times; m_started lets only the first show launch the update.
    if (m_autoStart && !m_started) {
        m_started = true;
        QPointer<PatchUpdateScreen> self(this);
        // The zero timer puts the start off until control is back in the event loop, after this
        // show event has been handled.
        QTimer::singleShot(0, this, [self] {
            if (self && !self->m_done)
                runDetached(self->runUpdate(), QStringLiteral("atualização"));
        });
    }
}

// Replaces all three values together. Updating with a text is a retry notice, done is success, and
// neither of the two is failure, with the error as its text.
void PatchUpdateScreen::setState(bool updating, bool done, const QString &error)
{
    m_updating = updating;
    m_done = done;
    m_error = error;
    refresh();
}

void PatchUpdateScreen::refresh()
{
    const bool failed = !m_updating && !m_done;
    m_spinner->setVisible(m_updating);
    m_icon->setVisible(!m_updating);
    m_icon->setPixmap(m_done ? AppIcons::pixmap(AppIcons::check, AppColors::success(), 48)
                             : AppIcons::pixmap(AppIcons::alert, AppColors::danger(), 48));
    m_icon->setAccessibleName(m_done ? QStringLiteral("Concluído") : QStringLiteral("Erro"));
    if (m_updating) {
        m_title->setText(QStringLiteral("Atualizando aplicativo..."));
        AppStyles::header().applyTo(m_title);
        // During an update m_error holds the notice about the failed attempt, or is empty on the
        // first one, in which case the label is hidden below.
        m_detail->setText(m_error);
        AppStyles::caption().withColor(AppColors::danger()).applyTo(m_detail);
    } else if (m_done) {
        m_title->setText(QStringLiteral("Atualização concluída!"));
        AppStyles::header().applyTo(m_title);
        m_detail->setText(QStringLiteral("Reinicie o aplicativo para aplicar as mudanças."));
        AppStyles::subHeader().withColor(AppColors::textMuted()).applyTo(m_detail);
    } else {
        m_title->setText(m_error);
        AppStyles::subtitle().withColor(AppColors::danger()).applyTo(m_title);
        m_detail->setText(QString());
    }
    UpdateCard::fitText(m_title);
    UpdateCard::fitText(m_detail);
    m_detail->setVisible(!m_detail->text().isEmpty());
    m_retry->setVisible(failed);
    // m_mandatory is learned only after a status check that found the patch outdated; until then
    // it is false and a failure offers this button.
    m_continue->setVisible(failed && !m_mandatory);
}

void PatchUpdateScreen::continueWithoutUpdate()
{
    // The patch stays offered: the next start asks for it again.
    const auto &user = currentUser().value();
    PageRoutes::replaceAllWith(user && user->authenticated ? PageRoutes::home() : PageRoutes::login());
}

// Makes up to kMaxAttempts tries. The first failure shows 1/3 and waits five seconds, the second
// shows 2/3 and waits again, and the third stops at once with the error. A status other than
// outdated skips the download and ends as done.
QCoro::Task<> PatchUpdateScreen::runUpdate()
{
    QPointer<PatchUpdateScreen> self(this);
    for (;;) {
        setState(true, false, m_attempts > 0 ? m_error : QString());
        try {
            if (co_await m_updater->checkStatus() == PatchUpdater::Status::outdated) {
                if (!self)
                    co_return;
                // Read before the download, so that a failure there already knows whether the user
                // may go on without the patch.
                m_mandatory = m_updater->mandatory();
                co_await m_updater->downloadAndInstall();
            }
            if (self)
                setState(false, true, QString());
            co_return;
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            ++m_attempts;
            if (m_attempts >= kMaxAttempts) {
                // Claiming success here would hide a patch that never arrived: the user gets the
                // error and a way to try again.
                setState(false, false,
                         QStringLiteral("Não foi possível atualizar o aplicativo (%1). Verifique sua conexão e tente novamente.")
                             .arg(::errorText(e)));
                co_return;
            }
            setState(true, false,
                     QStringLiteral("Erro ao atualizar. Tentando novamente... (%1/%2)").arg(m_attempts).arg(kMaxAttempts));
        }
        // The wait stands outside the handler because C++ does not allow co_await inside a catch
        // block.
        co_await sleepFor(5s);
        if (!self)
            co_return;
    }
}
