#pragma once

// Whether this run is a training one: the app talks to its own simulator and nothing is real.
// Read from any thread (receipts are built on workers); set by the training session only.
class TrainingMode
{
public:
    static bool active();
    static void setActive(bool active);

    // Printed at the top and the bottom of every receipt made in training.
    static constexpr const char *kReceiptMark = "TREINO — NÃO PREPARAR";
};
