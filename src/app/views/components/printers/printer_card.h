#pragma once

#include "printing/impressoras.h"

#include <QFrame>
#include <functional>

class QLabel;

// A configured printer on the printers page: picture, description, "Editar" and "Remover".
// Without a printer it is the "Adicionar nova impressora" card.
class PrinterCard : public QFrame
{
    Q_OBJECT
public:
    explicit PrinterCard(ImpressoraPtr printer, QWidget *parent = nullptr);
    // The add card.
    explicit PrinterCard(QWidget *parent = nullptr);

    ImpressoraPtr printer() const { return m_printer; }
    QString descriptionText() const;
    // What the print server says of the printer now ("pronta", "sem papel", ...); empty: not known yet.
    void setLiveState(const QString &word);
    QString liveState() const;

signals:
    void addRequested();
    void editRequested(ImpressoraPtr printer);
    void removeRequested(ImpressoraPtr printer);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitDescription();

    ImpressoraPtr m_printer;
    QLabel *m_description = nullptr;
    QLabel *m_state = nullptr;
};
