#include "printer_form.h"

#include "helpers/app_colors.h"
#include "helpers/app_dialogs.h"
#include "helpers/app_icons.h"
#include "helpers/app_validator.h"
#include "views/components/inputs/custom_button.h"
#include "views/components/inputs/custom_select.h"
#include "views/components/inputs/custom_text_field.h"
#include "views/components/inputs/labeled_field.h"

#include <QComboBox>
#include <QPointer>
#include <QVBoxLayout>

PrinterForm::PrinterForm(QList<SystemPrinter> systemPrinters, std::optional<Impressora> editing, QWidget *parent)
    : QWidget(parent), m_choices(std::move(systemPrinters))
{
    setObjectName(QStringLiteral("printerForm"));
    // The dialog then gives the form its full width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    QString selected;
    if (editing) {
        bool installed = false;
        for (const SystemPrinter &p : std::as_const(m_choices))
            installed = installed || p.name == editing->printer.name;
        if (!installed)
            m_choices.append(editing->printer);
        selected = editing->printer.name;
        m_copiesValue = editing->copies;
    }

    m_printer = new CustomSelect(this);
    m_printer->setObjectName(QStringLiteral("printerSelect"));
    m_printer->setHint(QStringLiteral("Selecione uma Impressora"));
    QList<QVariant> names;
    for (const SystemPrinter &p : std::as_const(m_choices))
        names << p.name;
    m_printer->setOptions(names);
    for (int i = 0; i < m_choices.size(); ++i)
        m_printer->comboBox()->setItemIcon(m_printer->comboBox()->findText(m_choices[i].name),
                                           AppIcons::icon(AppIcons::printer, AppColors::textMuted(), 18));
    m_printer->setValidator([](const QVariant &v) { return AppValidator::required(v); });
    if (!selected.isEmpty())
        m_printer->setValue(selected);
    column->addWidget(new LabeledField(QStringLiteral("Impressora"), m_printer, {}, this));

    m_format = new CustomSelect(this);
    m_format->setObjectName(QStringLiteral("pageFormatSelect"));
    m_format->setHint(QStringLiteral("Selecione o tamanho da página"));
    m_format->setOptions({QStringLiteral("80mm"), QStringLiteral("57mm"), QStringLiteral("a4")});
    m_format->setValidator([](const QVariant &v) { return AppValidator::required(v); });
    m_format->setValue(editing ? pageFormatToString(editing->pageFormat) : QStringLiteral("80mm"));
    column->addWidget(new LabeledField(QStringLiteral("Tamanho da página"), m_format, {}, this));

    m_ticket = new CustomSelect(this);
    m_ticket->setObjectName(QStringLiteral("ticketSelect"));
    m_ticket->setOptions({Impressora::ticketLabel(TicketKind::full), Impressora::ticketLabel(TicketKind::kitchen)});
    m_ticket->setValue(Impressora::ticketLabel(editing ? editing->ticket : TicketKind::full));
    column->addWidget(new LabeledField(QStringLiteral("Via impressa"), m_ticket, {}, this));

    m_copies = new CustomTextField(QStringLiteral("Digite a quantidade de cópias"), this);
    m_copies->setObjectName(QStringLiteral("copiesField"));
    m_copies->setKeyboard(CustomTextField::Keyboard::number);
    m_copies->setText(QString::number(m_copiesValue));
    m_copies->setValidator(&PrinterForm::validateCopies);
    connect(m_copies, &CustomTextField::textChanged, this, [this](const QString &text) {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (ok)
            m_copiesValue = n;
    });
    column->addWidget(new LabeledField(QStringLiteral("Quantidade de cópias"), m_copies, {}, this));

    auto *next = new CustomButton(QStringLiteral("Continuar"), this);
    next->setObjectName(QStringLiteral("printerFormContinue"));
    next->setOnPressed([this] {
        if (const auto printer = submit())
            emit accepted(*printer);
    });
    column->addWidget(next);
}

// The checks run from the most basic to the most specific, so the user gets the message that fits:
// blank text, then text that is no int, then a number below 1. " 2 " passes because it is trimmed,
// "2.5" or a number too large for an int fails the parse, and "0" fails the last check.
std::optional<QString> PrinterForm::validateCopies(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Por favor, digite a quantidade de cópias");
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("Por favor, digite um número válido");
    if (n < 1)
        return QStringLiteral("A quantidade de cópias deve ser maior que 0");
    return std::nullopt;
}

std::optional<Impressora> PrinterForm::submit()
{
    if (!FormField::validateAll(this))
        return std::nullopt;
    const QString name = m_printer->value().toString();
    Impressora out;
    for (const SystemPrinter &p : std::as_const(m_choices)) {
        if (p.name == name) {
            out.printer = p;
            break;
        }
    }
    out.pageFormat = pageFormatFromString(m_format->value().toString());
    out.copies = m_copiesValue;
    out.ticket = m_ticket->value().toString() == Impressora::ticketLabel(TicketKind::kitchen) ? TicketKind::kitchen
                                                                                              : TicketKind::full;
    return out;
}

// The title, list and record are taken by value because a coroutine outlives the call that started
// it, and references to the caller's temporaries could dangle across the wait. `context` is a
// plain pointer and is not kept alive by this.
QCoro::Task<std::optional<Impressora>> PrinterForm::ask(QWidget *context, QString title, QList<SystemPrinter> systemPrinters,
                                                         std::optional<Impressora> editing)
{
    auto *form = new PrinterForm(std::move(systemPrinters), std::move(editing));
    // Shared between the handler and the coroutine, so it can still be read after the dialog and
    // its form are gone. It stays empty when the dialog is dismissed, and the caller then gets
    // nullopt.
    auto result = std::make_shared<std::optional<Impressora>>();
    connect(form, &PrinterForm::accepted, form, [form, result](const Impressora &printer) {
        *result = printer;
        // The result has to be stored before this, since closing the dialog is what lets the
        // waiting coroutine go on and read it.
        AppDialogs::close(form, true);
    });
    AlertDialogOptions options;
    options.dismissible = true;
    options.maxWidth = 460;
    co_await AppDialogs::showAlertDialog(context, form, title, options);
    co_return *result;
}
