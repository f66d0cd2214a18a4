#pragma once

#include <QWidget>
#include <memory>

class DialogCancellationPrompt;
class Navigator;

// Root of the interface: the navigator with the splash as first page, the toast and loading
// overlays above it, and the theme that follows themeMode.
class App : public QWidget
{
    Q_OBJECT
public:
    explicit App(QWidget *parent = nullptr);
    ~App() override;
    Navigator *navigator() const { return m_navigator; }

    // Dark when the mode says so, or when following a dark system palette.
    static bool isDarkMode();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTheme();
    Navigator *m_navigator;
    // The marketplace clients ask for cancellation reasons through it while the root lives.
    std::unique_ptr<DialogCancellationPrompt> m_cancellationPrompt;
};
