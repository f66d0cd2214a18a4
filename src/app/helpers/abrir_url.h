#pragma once

#include <QCoroTask>
#include <QUrl>

// Opens an address in the browser. Only http and https leave the program: anything else is
// refused with its own notice and goes nowhere, not even to the clipboard. When nothing opened
// it (no opener, or the opener said it failed), the address is copied and the error notice shown.
// Completes with whether the address was opened.
QCoro::Task<bool> abrirUrl(QUrl url);

// abrirUrl for a button or a link: nobody waits for it, its notice is its own.
void iniciarAbrirUrl(QUrl url);

// The same check and opening, without the fallback: the caller tells the user in its own words.
QCoro::Task<bool> tentarAbrirUrl(QUrl url);
