#pragma once
// mimeapps.list: the user's default application for each MIME type.
#include <string>

namespace qv::shell {

// The file's text with "<mimeType>=<desktopId>;" as the only line for that
// type in [Default Applications] (the section is added when missing). Every
// other line, section and comment stays as it was.
std::string SetDefaultApplication(const std::string& mimeappsText, const std::string& mimeType,
                                  const std::string& desktopId);

}  // namespace qv::shell
