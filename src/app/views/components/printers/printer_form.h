#pragma once

#include "models/impressora.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>
#include <optional>

class CustomSelect;
class CustomTextField;

// The fields of a configured printer: which system printer, the paper, which ticket, the copies.
class PrinterForm : public QWidget
{
    Q_OBJECT
public:
    // `editing` fills the form; a saved printer that the system no longer lists stays selectable.
    PrinterForm(QList<SystemPrinter> systemPrinters, std::optional<Impressora> editing = std::nullopt,
                QWidget *parent = nullptr);

    // Validates; the new record when every field is right.
    std::optional<Impressora> submit();

    QList<SystemPrinter> choices() const { return m_choices; }
    CustomSelect *printerField() const { return m_printer; }
    CustomSelect *formatField() const { return m_format; }
    CustomSelect *ticketField() const { return m_ticket; }
    CustomTextField *copiesField() const { return m_copies; }

    static std::optional<QString> validateCopies(const QString &text);

    // Opens the form in a dialog; the record when "Continuar" closed it.
    static QCoro::Task<std::optional<Impressora>> ask(QWidget *context, QString title, QList<SystemPrinter> systemPrinters,
                                                      std::optional<Impressora> editing);

signals:
    void accepted(const Impressora &printer);

private:
    QList<SystemPrinter> m_choices;
    CustomSelect *m_printer = nullptr;
    CustomSelect *m_format = nullptr;
    CustomSelect *m_ticket = nullptr;
    CustomTextField *m_copies = nullptr;
    int m_copiesValue = 1;
};
