#pragma once
// Between the core's byte strings and the wide (UTF-16) Windows functions.
//
// Inside the programs a path is a byte string with "/" between its parts,
// as on Linux. Parts that come from Windows (the program's own file, the
// user's folders) are UTF-8. A part that came from a package's member name is
// bytes: it is read as UTF-8 where it is valid UTF-8 (as the Linux build
// shows it), else in the Windows ANSI code page (as the reference program
// wrote it). Each part of a path is decoded on its own, so a folder in UTF-8
// and a song name in the ANSI code page make one path.
#include <windows.h>

#include <string>
#include <string_view>

namespace qv::windows {

bool IsValidUtf8(std::string_view bytes);

// The path for the wide functions: each part decoded as above, "/" turned
// into "\". An absolute path longer than the old limit of 260 characters
// gets the "\\?\" prefix.
std::wstring WidePath(const std::string& path);

// A text for the wide functions (UTF-8, else the ANSI code page, as a whole).
std::wstring WideText(std::string_view text);

// UTF-16 from Windows as UTF-8.
std::string Utf8(std::wstring_view text);
// A path from Windows as the programs keep it: UTF-8 with "/" for "\".
std::string Utf8Path(std::wstring_view path);

// The system's text for an error code (GetLastError), in UTF-8.
std::string SystemMessage(DWORD error);
// "<what> "<path>": <system message>"
[[noreturn]] void ThrowSystemError(const std::string& what, const std::string& path, DWORD error);

// An environment variable through the wide functions, as UTF-8 ("" if unset).
std::string Environment(const wchar_t* name);

}  // namespace qv::windows
