#pragma once

#include <QUrl>

// Opens an address in the browser. Only http and https leave the program; anything else, or a
// browser that fails to start, copies the address and shows the error notice.
bool abrirUrl(const QUrl &url);

// The same check and opening, without the fallback: the caller tells the user in its own words.
bool tentarAbrirUrl(const QUrl &url);
