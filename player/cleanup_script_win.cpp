// Windows: the clean-up batch file, "uisXXXX.bat" in the
// temporary folder, started hidden and detached through the command
// interpreter. The script names the program and its folder relative to the
// temporary folder it starts in where it can, so that no user name with
// characters outside the code page reaches the command interpreter; it is
// written in UTF-8 (code page 65001) for the rest. Its deletion loop is
// bounded, as on Linux.
#include <windows.h>

#include <stdexcept>
#include <vector>

#include "common/file_handle.h"
#include "common/paths.h"
#include "platform/windows/wide_text.h"
#include "player/cleanup_script.h"

namespace qv::player {

std::string TemporaryFolder() {
    std::vector<wchar_t> buf(MAX_PATH + 2);
    const DWORD n = ::GetTempPathW(static_cast<DWORD>(buf.size()), buf.data());
    if (n == 0 || n >= buf.size()) throw std::runtime_error("Cannot find the temporary folder");
    return WithTrailingSlash(windows::Utf8Path(std::wstring_view(buf.data(), n)));
}

std::string OwnProgramPath() {
    return ProgramPath();
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// Quoted for the command interpreter: in double quotes (no Windows path
// holds one), "/" as "\", and "%" doubled so that nothing is expanded.
std::string ShellQuote(const std::string& path) {
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '/')
            quoted += '\\';
        else if (c == '%')
            quoted += "%%";
        else
            quoted += c;
    }
    return quoted + "\"";
}

namespace {

// The path relative to the folder the script starts in, where it lies below.
std::string Relative(const std::string& path, const std::string& start) {
    if (path.size() > start.size() && path.compare(0, start.size(), start) == 0)
        return path.substr(start.size());
    return path;
}

}  // namespace

std::vector<std::string> CleanupScriptLines(const std::string& program, const std::string& folder,
                                            const std::string& script) {
    const std::string start = FolderOf(script);
    const std::string p = ShellQuote(Relative(program, start));
    std::string d = Relative(folder, start);
    if (d.size() > 1 && d.back() == '/') d.pop_back();
    const std::string unique = script.substr(0, script.size() - 4) + ".tmp";
    return {
        "@echo off",
        "chcp 65001 >nul",
        "set tries=0",
        ":Label1",
        "del /f /q " + p + " >nul 2>&1",
        "if not exist " + p + " goto Label2",
        "set /a tries+=1",
        "if %tries% lss 20000 goto Label1",
        ":Label2",
        "rmdir " + ShellQuote(d) + " >nul 2>&1",
        // The unique name "uisXXXX.tmp" went with the script: both go.
        "del /f /q " + ShellQuote(Relative(unique, start)) + " >nul 2>&1",
        "del /f /q " + ShellQuote(Relative(script, start)),
    };
}

std::string WriteCleanupScript(const std::string& tempFolder, const std::string& program) {
    wchar_t unique[MAX_PATH + 16] = {};
    if (!::GetTempFileNameW(windows::WidePath(tempFolder).c_str(), L"uis", 0, unique))
        windows::ThrowSystemError("Cannot create a temporary file in", tempFolder,
                                  ::GetLastError());
    const std::string marker = windows::Utf8Path(unique);
    const std::string script = marker.substr(0, marker.rfind('.')) + ".bat";
    // CREATE_NEW: never write through a file or link someone placed there.
    const HANDLE h = ::CreateFileW(windows::WidePath(script).c_str(), GENERIC_WRITE, 0, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        windows::ThrowSystemError("Cannot create the clean-up script", script, ::GetLastError());
    std::string text;
    for (const std::string& line : CleanupScriptLines(program, FolderOf(program), script))
        text += line + "\r\n";
    DWORD written = 0;
    const bool ok =
        ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
        written == text.size();
    const DWORD error = ::GetLastError();
    ::CloseHandle(h);
    if (!ok) windows::ThrowSystemError("Cannot write the clean-up script", script, error);
    return script;
}

void StartCleanupScript(const std::string& script) {
    std::wstring interpreter = windows::WidePath(windows::Environment(L"ComSpec"));
    if (interpreter.empty()) {
        wchar_t system[MAX_PATH] = {};
        ::GetSystemDirectoryW(system, MAX_PATH);
        interpreter = std::wstring(system) + L"\\cmd.exe";
    }
    const std::wstring folder = windows::WidePath(FolderOf(script));
    std::wstring command = L"cmd.exe /d /c \"\"" + windows::WidePath(script) + L"\"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    // No handle of ours goes along: the script must not hold the work
    // folder's claim.
    if (!::CreateProcessW(interpreter.c_str(), command.data(), nullptr, nullptr, FALSE,
                          CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP, nullptr, folder.c_str(),
                          &startup, &process))
        windows::ThrowSystemError("Cannot start the clean-up script", script, ::GetLastError());
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

std::string PrepareSelfRemoval(const std::string& program, const std::string& tempFolder) {
    const std::string script = WriteCleanupScript(tempFolder, program);
    // Every attribute of the program file goes (read-only, hidden, system).
    ::SetFileAttributesW(windows::WidePath(program).c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!::SetCurrentDirectoryW(windows::WidePath(tempFolder).c_str()))
        throw std::runtime_error("Input/output error: cannot change to the folder \"" + tempFolder +
                                 "\": " + windows::SystemMessage(::GetLastError()));
    return script;
}

void StartSelfRemoval(host::Host& host, const std::string& program, const std::string& tempFolder) {
    const std::string script = PrepareSelfRemoval(program, tempFolder);
    host.ShowMessage("Uninstalling program...");
    StartCleanupScript(script);
}

}  // namespace qv::player
