#pragma once

#include <QFrame>

class QVBoxLayout;

// The centred card of the update pages: the logo on top, the page's content below.
class UpdateCard : public QFrame
{
    Q_OBJECT
public:
    explicit UpdateCard(int maxWidth, QWidget *parent = nullptr);
    QVBoxLayout *body() const { return m_body; }
    // Wrapped labels in a centred card get their sizeHint, not their height for the card's width:
    // give them the room their text needs.
    static void fitText(class QLabel *label);
    static constexpr int kWidth = 560;
    static constexpr int kPadding = 48;
    // A page that centres the card on the theme's background.
    static QWidget *centred(UpdateCard *card, QWidget *page);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_body;
};
