#pragma once

#include <QCoroTask>

// The pages' side of training: where the operator lands going in and coming out.
namespace TrainingFlow {
// Enters training and opens the board of the pretend store; on failure the page stays.
QCoro::Task<> start();
// Leaves training and starts again from the real store's splash, which ends on its sign-in page.
QCoro::Task<> end();
} // namespace TrainingFlow
