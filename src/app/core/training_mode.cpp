/*
 * Keeps the flag in one atomic; a thread that reads true also sees what was written before
 * setActive(true).
 */
#include "training_mode.h"

#include <atomic>

namespace {
std::atomic<bool> g_trainingActive{false};
} // namespace

bool TrainingMode::active() { return g_trainingActive.load(std::memory_order_acquire); }

void TrainingMode::setActive(bool active) { g_trainingActive.store(active, std::memory_order_release); }
