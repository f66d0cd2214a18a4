#pragma once

#include <QUrl>

// Opens an address in the browser. Only http and https leave the program: anything else is
// refused with its own notice and goes nowhere, not even to the clipboard. A browser that fails
// to start gets the address copied and the error notice.
bool abrirUrl(const QUrl &url);

// The same check and opening, without the fallback: the caller tells the user in its own words.
bool tentarAbrirUrl(const QUrl &url);
