/*
 * One process-wide pointer, null at start, links the order workflow to the installed dialogs.
 */
#include "cancellation_prompt.h"

namespace {
CancellationPrompt *g_cancellationPrompt = nullptr;
}

CancellationPrompt *CancellationPrompt::installed()
{
    return g_cancellationPrompt;
}

void CancellationPrompt::install(CancellationPrompt *prompt)
{
    g_cancellationPrompt = prompt;
}
