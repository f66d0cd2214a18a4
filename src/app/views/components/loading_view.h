#pragma once

#include <QWidget>

class QLabel;
class Spinner;

// What the loading overlay shows: the logo at 20 % of the window height, a white spinner and the
// message in white, centred.
class LoadingView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString message READ message WRITE setMessage)
public:
    explicit LoadingView(QWidget *parent = nullptr);

    QString message() const;
    void setMessage(const QString &message);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_logo = nullptr;
    Spinner *m_spinner = nullptr;
    QLabel *m_message = nullptr;
};
