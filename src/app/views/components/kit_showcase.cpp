/*
 * Builds one page of form controls filled with sample data, each put by hand into a state worth
 * seeing: filled, invalid, disabled, checked or without an action. Labelled fields sit two to a
 * row in a grid, and rows of switches, checkboxes and buttons span both columns below them.
 * Nothing is read from or saved to the application. The widgets are created under the page, so
 * deleting the page deletes them; without a parent the caller owns the page.
 */
#include "kit_showcase.h"

#include "helpers/app_colors.h"
#include "helpers/app_styles.h"
#include "helpers/app_validator.h"
#include "helpers/phone_input_formatter.h"
#include "inputs/checkbox_control.h"
#include "inputs/custom_button.h"
#include "inputs/custom_select.h"
#include "inputs/custom_text_field.h"
#include "inputs/date_picker_field.h"
#include "inputs/labeled_field.h"
#include "inputs/money_field.h"
#include "inputs/switch_control.h"
#include "customer_search_dropdown.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace KitShowcase {

QWidget *buildControls(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("kitShowcase"));
    // A plain child widget does not fill its background by default, so what lies behind the page
    // would show through.
    page->setAutoFillBackground(true);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(32, 28, 32, 32);
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(18);

    auto *title = new QLabel(QStringLiteral("Cadastro do produto"), page);
    AppStyles::title().applyTo(title);
    grid->addWidget(title, 0, 0, 1, 2);

    auto *name = new CustomTextField(QStringLiteral("Nome do produto"), page);
    name->setText(QStringLiteral("X-Burguer da casa"));
    grid->addWidget(new LabeledField(QStringLiteral("Nome"), name, QStringLiteral("Aparece no cardápio"), page), 1, 0);

    auto *email = new CustomTextField(QStringLiteral("seu@email.com"), page);
    email->setText(QStringLiteral("joao@"));
    email->setValidator(AppValidator::emailRule());
    // Nobody types into this field, so the check is run by hand. The sample has nothing after the
    // @ sign.
    email->validate();
    grid->addWidget(new LabeledField(QStringLiteral("E-mail"), email, {}, page), 1, 1);

    auto *phone = new CustomTextField(QStringLiteral("(00) 00000-0000"), page);
    // The mask goes on before the text, so the bare digits arrive in a field that already has its
    // formatter.
    phone->addMask(new PhoneInputFormatter());
    phone->setText(QStringLiteral("11987654321"));
    grid->addWidget(new LabeledField(QStringLiteral("Telefone"), phone, {}, page), 2, 0);

    auto *locked = new CustomTextField(page);
    locked->setText(QStringLiteral("Loja Centro"));
    locked->setEnabled(false);
    grid->addWidget(new LabeledField(QStringLiteral("Loja"), locked, {}, page), 2, 1);

    auto *price = new MoneyField(page);
    // The amount is in cents: 123456 stands for 1234.56 reais.
    price->setCents(123456);
    grid->addWidget(new LabeledField(QStringLiteral("Preço"), price, {}, page), 3, 0);

    auto *empty = new MoneyField(page);
    // The requirement installs the validator, so it must come before validate(). No amount is set,
    // which leaves the untouched field to be checked.
    empty->setRequired(true);
    empty->validate();
    grid->addWidget(new LabeledField(QStringLiteral("Preço promocional"), empty, {}, page), 3, 1);

    auto *date = new DatePickerField(page);
    // The digits read as 29 February 2023, a day that does not exist because 2023 is not a leap
    // year.
    date->setText(QStringLiteral("29022023"));
    date->setRequired(true);
    date->validate();
    grid->addWidget(new LabeledField(QStringLiteral("Início"), date, {}, page), 4, 0);

    auto *select = new CustomSelect(page);
    select->setOptions({QStringLiteral("Entrega"), QStringLiteral("Retirada"), QStringLiteral("Consumo no local")});
    select->setClearable(true);
    // The value is chosen after the options are in place and matches one of them.
    select->setValue(QStringLiteral("Retirada"));
    grid->addWidget(new LabeledField(QStringLiteral("Modalidade"), select, {}, page), 4, 1);

    auto *hintSelect = new CustomSelect(page);
    // Numbers serve as options here and no value is chosen, in contrast to the select beside the
    // date.
    hintSelect->setOptions({1, 2, 3});
    grid->addWidget(new LabeledField(QStringLiteral("Categoria"), hintSelect, {}, page), 5, 0);

    auto *customers = new CustomerSearchDropdown(page);
    grid->addWidget(new LabeledField(QStringLiteral("Cliente"), customers, {}, page), 5, 1);

    auto *notes = new CustomTextField(QStringLiteral("Observações para a cozinha"), page);
    notes->setMaxLines(3);
    // The notes field takes three lines and both columns.
    grid->addWidget(new LabeledField(QStringLiteral("Observação"), notes, {}, page), 6, 0, 1, 2);

    // The row layout is created without a parent; addLayout() below hands it to the grid. Its
    // widgets already belong to the page.
    auto *toggles = new QHBoxLayout();
    toggles->setSpacing(24);
    auto *on = new SwitchControl(QStringLiteral("Impressão automática"), page);
    // Setting the state from code skips the slide, so the switch is drawn fully on from its first
    // paint.
    on->setChecked(true);
    toggles->addWidget(on);
    toggles->addWidget(new SwitchControl(QStringLiteral("Som"), page));
    auto *disabledSwitch = new SwitchControl(QStringLiteral("Desativado"), page);
    // This one stays off, so it shows the disabled look of the off state.
    disabledSwitch->setEnabled(false);
    toggles->addWidget(disabledSwitch);
    toggles->addStretch();
    grid->addLayout(toggles, 7, 0, 1, 2);

    auto *checks = new QHBoxLayout();
    checks->setSpacing(24);
    auto *check = new CheckboxControl(QStringLiteral("Destaque"), QStringLiteral("Mostra no topo do cardápio"), page);
    check->setChecked(true);
    checks->addWidget(check);
    checks->addWidget(new CheckboxControl(QStringLiteral("Esgotado"), {}, page));
    checks->addStretch();
    grid->addLayout(checks, 8, 0, 1, 2);

    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto *save = new CustomButton(QStringLiteral("Salvar"), page);
    // An action that does nothing still counts as an action. The last button of the row gets none,
    // so the two cases can be compared.
    save->setOnPressed([] {});
    save->setIconShape(AppIcons::check);
    buttons->addWidget(save);
    auto *cancel = new CustomButton(QStringLiteral("Cancelar"), page);
    cancel->setOnPressed([] {});
    cancel->setBackground(Qt::transparent);
    cancel->setBorderColor(AppColors::border());
    buttons->addWidget(cancel);
    auto *light = new CustomButton(QStringLiteral("Claro"), page);
    light->setOnPressed([] {});
    // QColor built from a plain RGB number ignores the alpha byte, so these six-digit values are
    // opaque. A light and a dark background show the button's text on both.
    light->setBackground(QColor(0xFFD54F));
    buttons->addWidget(light);
    auto *dark = new CustomButton(QStringLiteral("Escuro"), page);
    dark->setOnPressed([] {});
    dark->setBackground(QColor(0x1565C0));
    buttons->addWidget(dark);
    buttons->addWidget(new CustomButton(QStringLiteral("Sem ação"), page));
    buttons->addStretch();
    grid->addLayout(buttons, 9, 0, 1, 2);
    // Row 10 holds nothing and takes the spare height, which keeps the rows above together at the
    // top.
    grid->setRowStretch(10, 1);
    return page;
}

} // namespace KitShowcase
