/*
 * Copies argv into owned strings, byte for byte, with no conversion.
 */
#include "tools/orvessa-cli/argument_text.h"

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }
