#pragma once

#include "views/components/inputs/custom_button.h"

// "Novo pedido": the orders page's floating button that opens the counter-order page. Only for
// users who may launch orders (the page asks before making it).
class NovoPedidoButton : public CustomButton
{
    Q_OBJECT
public:
    explicit NovoPedidoButton(QWidget *parent = nullptr);

    // The counter window when the build has a browser engine, the system browser otherwise.
    // Registered once with the orders controller.
    static void installWindowOpener();
};
