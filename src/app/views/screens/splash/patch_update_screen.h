#pragma once

#include <QCoroTask>
#include <QWidget>
#include <memory>

class PatchUpdater;
class QLabel;
class Spinner;
class CustomButton;

// Downloads a library patch, retrying twice; the user restarts the program to run it. A patch
// that cannot be had after that does not lock the store out: unless it is mandatory, the user
// goes on with the installed version and a later start tries again.
class PatchUpdateScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxAttempts = 3;

    explicit PatchUpdateScreen(QWidget *parent = nullptr, std::unique_ptr<PatchUpdater> updater = {},
                               bool autoStart = true);
    // Defined in the .cpp, where PatchUpdater is a complete type, as the unique_ptr needs to
    // delete it.
    ~PatchUpdateScreen() override;

    bool updating() const { return m_updating; }
    bool done() const { return m_done; }
    QString errorText() const { return m_error; }
    int attempts() const { return m_attempts; }
    void setState(bool updating, bool done, const QString &error);

    QCoro::Task<> runUpdate();
    // Leaves the page for the one the start would have opened without a patch.
    void continueWithoutUpdate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    std::unique_ptr<PatchUpdater> m_updater;
    bool m_autoStart;
    bool m_started = false;
    bool m_updating = true;
    bool m_done = false;
    QString m_error;
    int m_attempts = 0;
    Spinner *m_spinner;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_detail;
    CustomButton *m_retry;
    CustomButton *m_continue;
    bool m_mandatory = false;
};
