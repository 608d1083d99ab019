#pragma once

#include "os/stop_signals.h"
#include "os/win32_api.h"

// A manual-reset event that is set once a stop signal came, for a wait to
// watch beside its own (WaitForMultipleObjects); nullptr while no
// TStopSignals lives.
HANDLE StopWakeEvent();
