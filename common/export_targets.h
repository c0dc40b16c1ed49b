#pragma once
// The systems a slideshow can be exported for, one row each. The editor's
// "Create EXE..." dialog offers one filter per row and qvtool's
// `export --target NAME` takes the row's name; a new target (a web page, say)
// is a new row with its own way of writing the file.

#include <string>
#include <vector>

namespace qv {

enum class ExportTarget { kLinux, kWindows };

struct ExportTargetInfo {
    ExportTarget target;
    const char* name;          // qvtool's --target value
    const char* dialogFilter;  // the save dialog's filter, "Label (*.ext)|*.ext" style
    const char* extension;     // added to a file name without it ("" for none)
    // Writes the program from QVP.qve of the work folder (see
    // AssembleExecutable); returns the message the user sees.
    std::string (*assemble)(const std::string& programFolder, const std::string& workFolder,
                            const std::string& outputPath);
};

// Every target; the first is the default (Linux, as before targets existed).
const std::vector<ExportTargetInfo>& ExportTargets();
// The row of that name; nullptr when there is none.
const ExportTargetInfo* FindExportTarget(const std::string& name);
// "linux|windows"
std::string ExportTargetNames();
// The path with the target's extension appended unless it ends in it
// (compared without regard to case).
std::string WithTargetExtension(const ExportTargetInfo& target, const std::string& path);

// Where the Windows stub and player lie: the "windows/" folder beside the
// Linux ones.
std::string WindowsProgramFolder(const std::string& programFolder);

// The package prepared for Windows, in place: a song name that Windows
// cannot take (WindowsNameProblem) gets a safe one (WindowsSafeNames); when
// that would change the order the player plays the songs in (by name),
// every song's name starts with its place ("01 "), so the show plays the
// same. A picture or member name unsafe on Windows is refused. `scratch` is
// an empty private folder to work in. Returns the names changed, as
// "old -> new" lines.
std::vector<std::string> PreparePackageForWindows(const std::string& packagePath,
                                                  const std::string& scratch);

}  // namespace qv
