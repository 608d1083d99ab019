#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "link/link_error.h"

// The time `bytes` characters take on the line at `speed` bit/s (11 bits
// each: start, 8 data, parity, stop), rounded up to whole milliseconds.
// Before a speed is set (0), 1,200 bit/s.
std::chrono::milliseconds LineTime(std::size_t bytes, int speed);

// How long the port backends wait for the line: three times the LineTime
// of `bytes`, plus two seconds.
std::chrono::milliseconds DrainBound(std::size_t bytes, int speed);

// "Cannot write to <port>: the line did not drain in N s; is hardware flow
// control on?", N the bound in whole seconds (at least 1).
ELinkError LineDidNotDrain(const std::string& portName, std::chrono::milliseconds bound);
