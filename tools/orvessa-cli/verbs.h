#pragma once

#include <string>
#include <vector>

// One function per verb; each takes the arguments after the verb's name and
// returns the exit status. They throw EUsageError or ERunError (cli.h).
int RunRender(const std::vector<std::string>& args);
int RunFrames(const std::vector<std::string>& args);
int RunStream(const std::vector<std::string>& args);
int RunSend(const std::vector<std::string>& args);
int RunShow(const std::vector<std::string>& args);
int RunDecode(const std::vector<std::string>& args);
int RunPanel(const std::vector<std::string>& args);
int RunSet(const std::vector<std::string>& args);
int RunExport(const std::vector<std::string>& args);
int RunImport(const std::vector<std::string>& args);
