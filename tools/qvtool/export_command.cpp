// qvtool export: a standalone slideshow program from a package, assembled by
// the same code as the editor's "Create EXE...", for Linux (the default) or
// another target (common/export_targets.h), with the stub and the player
// taken from beside qvtool (the Windows ones from its "windows/" folder). The
// package is read first as the player will read it, so that a file the
// recipient could not show is refused here and nothing is written.

#include <cstdio>
#include <stdexcept>

#include "common/executable.h"
#include "common/export_targets.h"
#include "common/file_services.h"
#include "common/package.h"
#include "common/paths.h"
#include "tools/qvtool/commands.h"
#include "tools/qvtool/temporary_folder.h"

namespace qv::tool {

void Export(const Args& args) {
    if (IsWebExport(args)) return ExportWebPage(args);
    Args files;
    const ExportTargetInfo* target = &ExportTargets().front();
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--target") {
            if (i + 1 == args.size()) UsageError("export");
            target = FindExportTarget(args[++i]);
            if (!target)
                throw std::runtime_error("unknown target \"" + args[i] + "\" (" +
                                         ExportTargetNames() + ")");
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) UsageError("export");
    {
        TemporaryWorkFolder check;
        CheckPlayablePackage(files[0], check.Path());
    }
    TemporaryWorkFolder work;
    CopyFileReplacing(files[0], work.Path() + kExportPackageName);
    const std::string message = target->assemble(ProgramFolder(), work.Path(), files[1]);
    if (message.rfind("  File ", 0) != 0) throw std::runtime_error(message);
    std::printf("%s\n", message.c_str());
}

}  // namespace qv::tool
