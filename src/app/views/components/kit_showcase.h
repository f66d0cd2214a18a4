#pragma once

class QWidget;

// Every control of the kit in its states, on one page: for the gallery and for looking at the
// kit while working on it.
namespace KitShowcase {
QWidget *buildControls(QWidget *parent = nullptr);
} // namespace KitShowcase
