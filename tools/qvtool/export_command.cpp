// qvtool export: a standalone slideshow program from a package, assembled by
// the same code as the editor's "Create EXE...", with the stub and the
// player taken from beside qvtool.

#include <cstdio>
#include <stdexcept>

#include "common/executable.h"
#include "common/file_services.h"
#include "common/paths.h"
#include "tools/qvtool/commands.h"
#include "tools/qvtool/temporary_folder.h"

namespace qv::tool {

void Export(const Args& args) {
    if (IsWebExport(args)) return ExportWebPage(args);
    if (args.size() != 2) UsageError("export");
    TemporaryWorkFolder work;
    CopyFileReplacing(args[0], work.Path() + kExportPackageName);
    const std::string message = AssembleExecutable(ProgramFolder(), work.Path(), args[1]);
    if (message.rfind("  File ", 0) != 0) throw std::runtime_error(message);
    std::printf("%s\n", message.c_str());
}

}  // namespace qv::tool
