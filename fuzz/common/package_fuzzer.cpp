// libFuzzer target for the container and package readers: the input is a
// container file. It is listed, unpacked into a fresh folder and read as a
// slideshow package; errors are expected, but nothing may appear outside the
// folders it was given, and no link may be followed out of them.

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>

#include "common/container.h"
#include "common/file_handle.h"
#include "common/file_services.h"
#include "common/package.h"
#include "common/paths.h"

namespace {

// Everything below the scratch folder, as "name" or "dir/name" paths.
void Collect(const std::string& base, const std::string& prefix, std::set<std::string>& out) {
    DIR* dir = ::opendir((base + prefix).c_str());
    if (!dir) return;
    while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = prefix + name;
        out.insert(path);
        if (e->d_type == DT_DIR) Collect(base, path + "/", out);
    }
    ::closedir(dir);
}

// The scratch folder of this process: the input file and the two folders
// the readers may write to, inside a guard folder that must stay as it is.
// Removed at exit (the path lives in a plain array: static strings are
// destroyed before exit handlers registered during their construction run).
char scratchPath[4096];

const std::string& Scratch() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qv-fuzz-XXXXXX";
        if (pattern.size() >= sizeof scratchPath || !::mkdtemp(pattern.data())) std::abort();
        pattern.copy(scratchPath, pattern.size());
        std::atexit([] { qv::DeleteFolderTree(scratchPath, {}); });
        return pattern + "/";
    }();
    return folder;
}

[[noreturn]] void Escaped(const std::string& what) {
    std::fprintf(stderr, "written outside its folder: %s\n", what.c_str());
    std::abort();
}

void Check(const std::string& guard) {
    std::set<std::string> found;
    Collect(guard, "", found);
    for (const std::string& path : found) {
        const bool inside = path == "in.qvt" || path == "dest" || path.rfind("dest/", 0) == 0 ||
                            path == "work" || path.rfind("work/", 0) == 0;
        if (!inside) Escaped(path);
        // The readers create only plain files and their own two folders.
        const bool folder =
            path == "dest" || path == "work" || path == "work/Images" || path == "work/Songs";
        const std::string full = guard + path;
        if (!folder && qv::IsFolder(full)) Escaped(path + " (a folder)");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string guard = Scratch();
    const std::string input = guard + "in.qvt";
    {
        qv::FileHandle out = qv::FileHandle::Create(input);
        out.WriteAll(data, size, input);
        out.Close(input);
    }
    try {
        qv::ListContainer(input);
    } catch (const std::exception&) {
    }
    ::mkdir((guard + "dest").c_str(), 0700);
    try {
        qv::UnpackFiles(input, guard + "dest");
    } catch (const std::exception&) {
    }
    try {
        qv::ReadPackage(input, guard + "work/");
    } catch (const std::exception&) {
    }
    Check(guard);
    qv::DeleteFolderTree(guard + "dest", {});
    qv::DeleteFolderTree(guard + "work", {});
    return 0;
}
