/*
 * Defines the base routine, which completes without calling any action.
 */
#include "shell/ads/ChartBoostAdDisplayer.h"

eng::Coroutine ChartBoostAdDisplayer::Show(Action, Action, Action, Action) { co_return; }
