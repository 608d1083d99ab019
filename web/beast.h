#pragma once

// Boost 1.74's Asio uses std::exchange without including <utility>, which
// GCC 12's headers in C++20 no longer bring in by themselves.
#include <utility>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
