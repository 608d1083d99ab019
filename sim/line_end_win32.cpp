/*
 * Refuses every request for a pseudo-terminal by throwing ELinkError.
 */
#include "sim/line_end.h"
#include "link/link_error.h"

std::unique_ptr<TPtyLineEnd> OpenPtyLineEnd() {
  throw ELinkError(Tr("The virtual panel needs a pseudo-terminal, which Windows does not have"));
}
