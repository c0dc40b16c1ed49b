// Unpacker.exe for Windows: the head of every slideshow exported for
// Windows. It finds its own file (GetModuleFileNameW) and holds it open,
// shared for reading, while it runs; finds the package and the player after
// its own bytes (the PE image's length); writes the package into a fresh
// private work folder under %LOCALAPPDATA% and the player into a fresh folder
// under %TEMP%; runs the player (CreateProcessW) on that work folder, waits
// for it and removes both folders, as the Linux stub does.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "common/executable.h"
#include "common/file_handle.h"
#include "common/folder_claim.h"
#include "common/paths.h"
#include "common/pe_image.h"
#include "common/work_folders.h"
#include "platform/windows/wide_text.h"

namespace {

constexpr const char* kPlayerFolderName = "quorvane";

std::string TemporaryFolder() {
    wchar_t buf[MAX_PATH + 2] = {};
    const DWORD n = ::GetTempPathW(MAX_PATH + 2, buf);
    if (n == 0 || n > MAX_PATH + 1) throw std::runtime_error("Cannot find the temporary folder");
    return qv::WithTrailingSlash(qv::windows::Utf8Path(std::wstring_view(buf, n)));
}

// A command-line argument as CommandLineToArgvW (and SDL's main) reads it
// back: in quotes, backslashes before a quote doubled.
std::wstring Quoted(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

int RunPlayer(const std::string& player, const std::string& workFolder) {
    const std::wstring program = qv::windows::WidePath(player);
    // The work folder as the player's own WorkRoot names it ("/" between its
    // parts, which Windows takes as well), so the player recognises it.
    std::wstring command = Quoted(program) + L" " + Quoted(qv::windows::WideText(workFolder));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // The player's messages go where ours go (a console, a file, or nowhere).
    const HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE), out = ::GetStdHandle(STD_OUTPUT_HANDLE),
                 err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && err && err != INVALID_HANDLE_VALUE) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = err;
    }
    PROCESS_INFORMATION process{};
    // Inherited: the claims of the two folders (marked for it) and the
    // standard handles.
    if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          nullptr, &startup, &process))
        qv::windows::ThrowSystemError("Cannot start the player", player, ::GetLastError());
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

}  // namespace

int main() {
    const auto started = std::chrono::system_clock::now();
    try {
        // For the start-up benchmark (player/start_report.h); the player
        // inherits the environment.
        if (::GetEnvironmentVariableW(L"QUORVANE_REPORT_START", nullptr, 0) > 0)
            ::SetEnvironmentVariableW(
                L"QUORVANE_STUB_MAIN_US",
                std::to_wstring(std::chrono::duration_cast<std::chrono::microseconds>(
                                    started.time_since_epoch())
                                    .count())
                    .c_str());
        const std::string self = qv::ProgramPath();
        // Held open while the program runs: shared for reading (a second
        // start of the same file), never for writing.
        qv::FileHandle own = qv::FileHandle::OpenRead(self);
        // Check the whole layout before writing anything.
        const qv::PayloadLayout layout = qv::LocatePayload(self, qv::PeImageLength(self));

        // A fresh work folder of this process alone (never a shared one).
        qv::FolderClaim work = qv::ClaimWorkFolder(qv::kPlayerWorkName, false);
        qv::FolderClaim folder;
        try {
            work.Create().DeleteContents();
            qv::ExtractBytes(self, layout.packageOffset, layout.packageSize,
                             work.Folder() + qv::kExportPackageName, 0600);

            const std::string tmp = TemporaryFolder();
            qv::RemoveStaleFolders(tmp, kPlayerFolderName);
            folder = qv::FolderClaim::Take(tmp, kPlayerFolderName, false);
            folder.Create();
            const std::string player = folder.Folder() + qv::kPlayerName;
            qv::ExtractBytes(self, layout.playerOffset, layout.playerSize, player, 0700);

            work.ShareWithChildren();
            folder.ShareWithChildren();
            const int status = RunPlayer(player, work.Folder());
            folder.DeleteFolder();
            work.DeleteFolder();
            return status;
        } catch (...) {
            folder.DeleteFolder();
            work.DeleteFolder();
            throw;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Unpacker.exe: %s\n", e.what());
        std::fflush(stderr);
        return 1;
    }
}
