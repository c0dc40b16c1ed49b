// Windows: the root is %QUORVANE_ROOT% when set, else "Quorvane" under
// %LOCALAPPDATA% (or %TEMP%): inside the user's own profile, which no other
// user can write, never a fixed folder on C:\ shared by every user.
#include <windows.h>

#include <stdexcept>

#include "common/paths.h"
#include "common/work_folders.h"
#include "platform/windows/wide_text.h"

namespace qv {
namespace {

std::string StripSlash(std::string p) {
    while (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    return p;
}

void MakeFolder(const std::string& path) {
    if (!::CreateDirectoryW(windows::WidePath(path).c_str(), nullptr) &&
        ::GetLastError() != ERROR_ALREADY_EXISTS)
        windows::ThrowSystemError("Cannot create folder", path, ::GetLastError());
}

// mkdir -p for the ordinary parents of the root ("C:/", "//server/share/"
// and the like are taken as they are).
void MakeParents(const std::string& path) {
    for (size_t i = 3; i < path.size(); ++i)
        if (path[i] == '/' && !IsFolder(path.substr(0, i))) MakeFolder(path.substr(0, i));
}

}  // namespace

void EnsurePrivateFolder(const std::string& folder) {
    const std::string path = StripSlash(folder);
    MakeFolder(path);
    const DWORD a = ::GetFileAttributesW(windows::WidePath(path).c_str());
    if (a == INVALID_FILE_ATTRIBUTES)
        windows::ThrowSystemError("Cannot create folder", path, ::GetLastError());
    if (a & FILE_ATTRIBUTE_REPARSE_POINT)
        throw std::runtime_error("Refusing to use \"" + path + "\": it is a symbolic link");
    if (!(a & FILE_ATTRIBUTE_DIRECTORY))
        throw std::runtime_error("Refusing to use \"" + path + "\": it is not a folder");
}

std::string WorkRoot() {
    std::string root = windows::Environment(L"QUORVANE_ROOT");
    for (char& c : root)
        if (c == '\\') c = '/';
    if (root.empty()) {
        std::string base = windows::Environment(L"LOCALAPPDATA");
        if (base.empty()) base = windows::Environment(L"TEMP");
        if (base.empty()) throw std::runtime_error("Neither LOCALAPPDATA nor TEMP is set");
        for (char& c : base)
            if (c == '\\') c = '/';
        root = StripSlash(base) + "/Quorvane";
    }
    root = StripSlash(root);
    MakeParents(root);
    EnsurePrivateFolder(root);
    return root + "/";
}

std::string EditorWorkFolder() {
    return WorkRoot() + kEditorWorkName + "/";
}

std::string PlayerWorkFolder() {
    return WorkRoot() + kPlayerWorkName + "/";
}

FolderClaim ClaimWorkFolder(const std::string& name, bool shareFirst) {
    const std::string root = WorkRoot();
    for (const char* kind : {kEditorWorkName, kPlayerWorkName, kToolWorkName})
        RemoveStaleFolders(root, kind, !(shareFirst && name == kind));
    return FolderClaim::Take(root, name, shareFirst);
}

void EnsurePackageFolders(const std::string& workFolder) {
    EnsurePrivateFolder(workFolder);
    const std::string base = WithTrailingSlash(workFolder);
    EnsurePrivateFolder(base + "Images");
    EnsurePrivateFolder(base + "Songs");
}

}  // namespace qv
