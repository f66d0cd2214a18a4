/*
 * Declares the patch screen, whose flags, error text and attempt count are written by runUpdate()
 * and setState() and can be read through the accessors.
 */
#pragma once

#include <QCoroTask>
#include <QWidget>
#include <memory>

class PatchUpdater;
class QLabel;
class Spinner;
class CustomButton;

// Downloads a library patch, retrying twice; the user restarts the program to run it.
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

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    std::unique_ptr<PatchUpdater> m_updater;
    bool m_autoStart;
    bool m_started = false;
    // Starts true so that the first refresh() shows the spinner, not an error.
    bool m_updating = true;
    bool m_done = false;
    QString m_error;
    // Failed attempts in the current round, not attempts started.
    int m_attempts = 0;
    Spinner *m_spinner;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_detail;
    CustomButton *m_retry;
};
