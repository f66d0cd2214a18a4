/*
 * Blocks the program behind a card that offers an installer download or, failing that, a link to
 * open. The settings decide which button shows; the three state fields (downloading, progress,
 * error) decide the rest, and refresh() turns both into what is visible. The install button starts
 * downloadAndInstall(), which downloads to a file, records its path and passes it to a replaceable
 * launcher. A failure on the way ends up as text in the error label, with the button back for
 * another try.
 */
#include "update_required_screen.h"

#include "core/errors.h"
#include "core/run_detached.h"
#include "helpers/abrir_url.h"
#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "repositories/global_state.h"
#include "repositories/setting_repository.h"
#include "services/file_download.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/update_card.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
// Returned by reference so setLauncherForTesting can assign over it; there is one launcher for the
// whole process, created on first use.
UpdateRequiredScreen::Launcher &launcher()
{
    static UpdateRequiredScreen::Launcher launch = [](const QString &path) {
        // The path travels as one argument of its own, so spaces or quotes in it need no escaping.
        // True here means xdg-open was started, not that the installer opened.
        if (!QProcess::startDetached(QStringLiteral("xdg-open"), {path}))
            return false;
        // Only asks the event loop to end: the call returns, and the coroutine that launched still
        // runs to its end.
        QCoreApplication::exit(0);
        return true;
    };
    return launch;
}

QLabel *text(const QString &content, const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    style.applyTo(label);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    UpdateCard::fitText(label);
    return label;
}
} // namespace

void UpdateRequiredScreen::setLauncherForTesting(Launcher launch) { launcher() = std::move(launch); }

UpdateRequiredScreen::UpdateRequiredScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("updateRequiredScreen"));
    auto *card = new UpdateCard(1000, this);
    auto *body = card->body();
    body->addWidget(text(QStringLiteral("Atualização necessária"), AppStyles::title(), card));
    body->addWidget(text(QStringLiteral("Uma nova versão do aplicativo está disponível"), AppStyles::subtitle(), card));
    body->addWidget(text(QStringLiteral("Para continuar utilizando o sistema, atualize o aplicativo para a versão mais recente."),
                         AppStyles::subHeader().withColor(AppColors::textMuted()), card));

    m_errorLabel = text(QString(), AppStyles::caption().withColor(AppColors::danger()), card);
    m_errorLabel->setObjectName(QStringLiteral("updateError"));
    body->addWidget(m_errorLabel);
    body->addSpacing(12);

    m_bar = new QProgressBar(card);
    m_bar->setObjectName(QStringLiteral("updateProgress"));
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setAccessibleName(QStringLiteral("Baixando atualização"));
    m_bar->setFixedHeight(8);
    m_bar->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 4px; }"
                                        "QProgressBar::chunk { background: %2; border-radius: 4px; }")
                             .arg(AppColors::css(AppColors::surfaceVariant()), AppColors::css(AppColors::primary())));
    body->addWidget(m_bar);
    m_progressLabel = text(QString(), AppStyles::caption().withColor(AppColors::textMuted()), card);
    m_progressLabel->setObjectName(QStringLiteral("updateProgressText"));
    body->addWidget(m_progressLabel);

    QPointer<UpdateRequiredScreen> self(this);
    m_installButton = new CustomButton(QStringLiteral("Baixar e instalar"), card);
    m_installButton->setObjectName(QStringLiteral("updateInstall"));
    m_installButton->setIconShape(AppIcons::chevronDown);
    m_installButton->setOnPressed([self] {
        if (self)
            runDetached(self->downloadAndInstall(), QStringLiteral("baixar atualização"));
    });
    body->addWidget(m_installButton);

    m_openButton = new CustomButton(QStringLiteral("Atualizar agora"), card);
    m_openButton->setObjectName(QStringLiteral("updateOpen"));
    m_openButton->setOnPressed([] {
        if (const auto url = settings().value().updateUrl)
            iniciarAbrirUrl(*url);
    });
    body->addWidget(m_openButton);

    UpdateCard::centred(card, this);
    refresh();
}

void UpdateRequiredScreen::setState(bool downloading, double progress, const QString &error)
{
    m_downloading = downloading;
    m_progress = progress;
    m_error = error;
    refresh();
}

void UpdateRequiredScreen::refresh()
{
    const Setting &s = settings().value();
    m_errorLabel->setText(m_error);
    UpdateCard::fitText(m_errorLabel);
    m_errorLabel->setVisible(!m_error.isEmpty());
    m_bar->setVisible(m_downloading);
    // The bar counts in thousandths, the label in rounded percent: 0.125 gives 125 on the bar and
    // 13% in the text.
    m_bar->setValue(int(m_progress * 1000));
    m_progressLabel->setVisible(m_downloading);
    m_progressLabel->setText(QStringLiteral("Baixando... %1%").arg(qRound(m_progress * 100)));
    // At most one button shows, and none during a download. An installer address wins over an
    // update address; with neither, only the texts remain.
    m_installButton->setVisible(!m_downloading && s.installerUrl.has_value());
    m_openButton->setVisible(!m_downloading && !s.installerUrl && s.updateUrl.has_value());
}

QCoro::Task<> UpdateRequiredScreen::downloadAndInstall()
{
    // A copy, because the settings may change while the coroutine is suspended.
    const auto installerUrl = settings().value().installerUrl;
    if (!installerUrl)
        co_return;
    QPointer<UpdateRequiredScreen> self(this);
    // Also clears the last error and hides the install button, so it cannot be pressed again
    // during the download.
    setState(true, 0, QString());

    const QString fileName = FileDownload::fileNameFor(*installerUrl, QStringLiteral("ridodor-instalador"));
    FileDownload download;
    // The screen is the context object, so the connection ends with it and late progress never
    // reaches a deleted page.
    connect(&download, &FileDownload::progress, this, [this](double fraction) {
        m_progress = fraction;
        refresh();
    });
    try {
        const QString path = co_await download.signedToFile(*installerUrl, fileName);
        if (!self)
            co_return;
        setState(false, m_progress, QString());
        // Saved before the launch, since the default launcher ends the program.
        co_await SettingRepository::savePendingInstallerPath(path);
        // A refused launch is thrown into the handler below, so it is shown the same way as a
        // failed download.
        if (!launcher()(path))
            throw LocalError(QStringLiteral("Não foi possível abrir o instalador."));
    } catch (const std::exception &e) {
        // The global errorText needs its :: because the member of the same name would hide it
        // here.
        if (self)
            self->setState(false, self->m_progress, QStringLiteral("Erro ao baixar atualização: ") + ::errorText(e));
    }
}
