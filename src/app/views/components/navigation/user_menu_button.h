#pragma once

#include <QAbstractButton>

// The pill at the right of the top bar: avatar with the user's initials and, when there is room,
// the first name and a down arrow. Follows currentUser.
class UserMenuButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit UserMenuButton(QWidget *parent = nullptr);

    void setShowName(bool show);
    bool showsName() const { return m_showName; }
    QString initialsText() const { return m_initials; }

    // "?" without a name; one piece gives its first letter; more give the first letters of the
    // first and the last piece. Upper case.
    static QString initials(const QString &name);

    QSize sizeHint() const override;
    // The bar decides when the name fits; the pill never holds the window wide.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onUserChanged();

    QString m_initials;
    QString m_firstName;
    bool m_showName = true;
};
