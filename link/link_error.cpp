/*
 * Joins action, port name and strerror's words into one ELinkError.
 */
#include "link/link_error.h"

#include <cstring>

ELinkError PortSystemError(const std::string& action, const std::string& portName, int err) {
  return ELinkError("Cannot " + action + " " + portName + ": " + std::strerror(err));
}
