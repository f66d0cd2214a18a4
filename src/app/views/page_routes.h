#pragma once

class QWidget;

// Builders of the top-level pages, so a page can move to another without including it.
namespace PageRoutes {
QWidget *splash();
QWidget *login();
QWidget *home();
// Opened over the sign-in page.
QWidget *passwordReset();
// Replaces the whole page stack of the window's navigator.
void replaceAllWith(QWidget *page);
} // namespace PageRoutes
