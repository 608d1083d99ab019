#pragma once

#include <stdexcept>

// The page font cannot be found or loaded.
class EPageFontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
