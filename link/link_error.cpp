/*
 * Turns a port's errno value into an ELinkError in translated words.
 */
#include "link/link_error.h"

#include <cstring>

ELinkError PortSystemError(std::string_view format, const std::string& portName, int err) {
  return ELinkError(Tr(format, {portName, std::strerror(err)}));
}
