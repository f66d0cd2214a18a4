#pragma once

#include "printing/impressoras.h"

#include <QHash>
#include <QWidget>
#include <memory>

class PrinterController;
class QGridLayout;
class QTimer;
class SwitchControl;

// The printers page: the automatic printing switch and the grid of configured printers.
class PrintersPage : public QWidget
{
    Q_OBJECT
public:
    // `load` reads the stored printers on open (the gallery shows fixtures instead).
    explicit PrintersPage(QWidget *parent = nullptr, bool load = true);

    // Cards per row for an available width.
    static int columnsFor(int width);
    int columns() const { return m_columns; }
    SwitchControl *autoPrinterSwitch() const { return m_switch; }
    PrinterController *controller() const { return m_controller.get(); }

    // Test and gallery seam: the list the "Editar" and "Adicionar" forms offer; asked from the
    // print server when not set.
    void setSystemPrintersForForm(std::optional<QList<SystemPrinter>> printers) { m_systemPrinters = std::move(printers); }

    // Test and gallery seam: the printers' states as the print server would give them.
    void setLiveStates(QHash<QString, QString> states);
    // Asks the print server for every configured printer's state, off the interface thread.
    QCoro::Task<> refreshStates();

    QCoro::Task<> addPrinter();
    QCoro::Task<> editPrinter(ImpressoraPtr printer);
    QCoro::Task<> removePrinter(ImpressoraPtr printer);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuild();
    QCoro::Task<> load();
    QCoro::Task<QList<SystemPrinter>> systemPrinters();

    std::shared_ptr<PrinterController> m_controller;
    SwitchControl *m_switch = nullptr;
    QWidget *m_gridHost = nullptr;
    QGridLayout *m_grid = nullptr;
    int m_columns = 1;
    std::optional<QList<SystemPrinter>> m_systemPrinters;
    QHash<QString, QString> m_states; // by system printer name
    QTimer *m_stateTimer = nullptr; // runs while the page shows, when it follows the server
    bool m_refreshing = false;
};
