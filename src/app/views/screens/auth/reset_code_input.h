#pragma once

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

class QLineEdit;
class QPushButton;

// Six boxes for the e-mailed code. Reports the code shortly after the sixth digit, and offers a
// code copied in another program when the window comes back to the front.
class ResetCodeInput : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kLength = 6;

    explicit ResetCodeInput(QWidget *parent = nullptr);

    QString code() const;
    void setCode(const QString &digits);
    void clear();
    // Every box turns red while the page shows an error for the code.
    void setError(bool error);
    bool hasError() const { return m_error; }

    // The digits currently offered for pasting, empty when no offer is shown.
    QString offeredCode() const { return m_offered; }
    // Reads the clipboard again, as when the window becomes active.
    void checkClipboard();
    // The trimmed text when it is exactly six digits, else empty.
    static QString codeFromClipboardText(const QString &text);

signals:
    void codeEntered(const QString &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onBoxEdited(int index);
    void distribute(int from, const QString &digits);
    void scheduleReport();
    void refreshStyle();
    void showOffer(const QString &digits);

    QList<QLineEdit *> m_boxes;
    QPushButton *m_paste = nullptr;
    QTimer m_report;
    QString m_offered;
    bool m_error = false;
};
