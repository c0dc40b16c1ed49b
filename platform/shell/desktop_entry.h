#pragma once
// Desktop entry texts for the file association.
#include <string>

namespace qv::shell {

// The program path as one argument of a desktop entry's Exec key: quoted
// when it holds a blank or another reserved character, '%' doubled, and the
// result escaped as a desktop entry string value. Launchers then hand the
// editor exactly this path, whatever characters the folder names hold.
std::string ExecArgument(const std::string& programPath);

// The whole desktop entry: the program started with the file as its one
// argument ("%f": the launcher passes the file's path as a single argument,
// which is what quoting the argument achieves on a command line).
std::string DesktopEntryText(const std::string& programPath, const std::string& iconPath,
                             const std::string& mimeType);

// The shared-mime-info package that gives files "*.<extension>" the type.
std::string MimePackageText(const std::string& mimeType, const std::string& extension);

}  // namespace qv::shell
