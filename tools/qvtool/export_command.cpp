// qvtool export: a standalone slideshow program from a package, assembled by
// the same code as the editor's "Create EXE...", with the stub and the
// player taken from beside qvtool. The package is read first as the player
// will read it, so that a file the recipient could not show is refused here
// and nothing is written.

#include <cstdio>
#include <stdexcept>

#include "common/executable.h"
#include "common/file_services.h"
#include "common/package.h"
#include "common/paths.h"
#include "tools/qvtool/commands.h"
#include "tools/qvtool/temporary_folder.h"

namespace qv::tool {

void Export(const Args& args) {
    if (args.size() != 2) UsageError("export");
    {
        TemporaryWorkFolder check;
        CheckPlayablePackage(args[0], check.Path());
    }
    TemporaryWorkFolder work;
    CopyFileReplacing(args[0], work.Path() + kExportPackageName);
    const std::string message = AssembleExecutable(ProgramFolder(), work.Path(), args[1]);
    if (message.rfind("  File ", 0) != 0) throw std::runtime_error(message);
    std::printf("%s\n", message.c_str());
}

}  // namespace qv::tool
