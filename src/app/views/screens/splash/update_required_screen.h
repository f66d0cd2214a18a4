#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>

class QLabel;
class QProgressBar;
class CustomButton;

// The mandatory update: cannot be left. Downloads the installer, checks its signature, hands it
// to the system and ends the program; or opens the update address in the browser.
class UpdateRequiredScreen : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateRequiredScreen(QWidget *parent = nullptr);

    bool downloading() const { return m_downloading; }
    double progress() const { return m_progress; }
    QString errorText() const { return m_error; }
    // For the gallery and tests: show a state without downloading.
    void setState(bool downloading, double progress, const QString &error);

    QCoro::Task<> downloadAndInstall();

    // How a verified installer is started; the default runs xdg-open (no shell) and ends the program.
    using Launcher = std::function<bool(const QString &path)>;
    static void setLauncherForTesting(Launcher launcher);

private:
    void refresh();

    bool m_downloading = false;
    double m_progress = 0;
    QString m_error;
    QLabel *m_errorLabel;
    QProgressBar *m_bar;
    QLabel *m_progressLabel;
    CustomButton *m_installButton;
    CustomButton *m_openButton;
};
