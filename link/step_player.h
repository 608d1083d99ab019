#pragma once

#include <cstddef>
#include <functional>

#include "link/serial_port.h"
#include "link/upload_steps.h"

// Told after each write how many of the steps' `total` bytes the port has
// taken so far: rising, the last call with sent == total. It runs on the
// playing thread, between steps, so it should be quick.
using TUploadProgress = std::function<void(std::size_t sent, std::size_t total)>;

// Plays `steps` on `port` at `speed` bit/s and returns once every byte has
// left the port. What a player promises, this one over TPanelPort and any
// later one (a network port server, several panels at once):
// - In order, one step at a time: a step begins when the one before ended.
// - TSetParity: every byte written before it leaves with the parity it was
//   written under; only then do speed, 8 data bits, the parity and one stop
//   bit apply (TPanelPort::ApplyLineSettings waits for the line). The panel
//   tells the address from data by that bit alone.
// - TWriteBytes: the bytes go out raw, as given, none added, dropped or
//   reordered; the step ends when the port has taken them all.
// - TPause: at least that long passes between the end of the step before
//   and the start of the next.
// - Every wait is bounded: a line held back gives ELinkError within
//   TPanelPort's bound (DrainBound), never a wait for ever.
// - Anything thrown (by the port, `pause` or `progress`) ends the play at
//   that step: no later step runs, and a write that failed is not counted.
//   The port is left open; its owner closes it, which restores the line.
// - A stop signal (TStopSignals) ends it so too, with EStopped: before the
//   next step, or in a wait of the port's or of `pause` that watches for it.
// - The steps are only read: one list may be played on several ports at
//   once, each on its own thread with its own port, pause and progress.
void PlayUploadSteps(const TUploadSteps& steps, TPanelPort& port, int speed,
                     const std::function<void(int milliseconds)>& pause,
                     const TUploadProgress& progress = {});
