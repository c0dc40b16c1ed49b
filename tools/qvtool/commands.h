#pragma once
// The sub-commands of qvtool. Each takes the arguments after its own name,
// writes its output to standard output and throws std::exception with a
// clear message on failure (main prints it as one line and exits with 1).

#include <string>
#include <vector>

namespace qv::tool {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;
    void (*run)(const Args& args);
};

// Throws the usage line of the named command as an error.
[[noreturn]] void UsageError(const char* commandName);

void Pack(const Args& args);
void Unpack(const Args& args);
void List(const Args& args);
void Show(const Args& args);
void Songs(const Args& args);
void Export(const Args& args);
// The web page target of export (web_export_command.cpp).
bool IsWebExport(const Args& args);
void ExportWebPage(const Args& args);
void Create(const Args& args);
void Probe(const Args& args);
void Video(const Args& args);

}  // namespace qv::tool
