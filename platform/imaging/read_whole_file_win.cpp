// Windows: the file opened through the wide functions, shared, and read
// only when it is a file on a disk (not a device such as "CON" or a pipe).
#include <windows.h>

#include "platform/imaging/decoders.h"
#include "platform/windows/wide_text.h"

namespace qv::imaging::detail {

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    const HANDLE h = ::CreateFileW(windows::WidePath(path).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    struct Closer {
        HANDLE h;
        ~Closer() { ::CloseHandle(h); }
    } closer{h};
    LARGE_INTEGER size{};
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileSizeEx(h, &size) || size.QuadPart < 0 ||
        std::uint64_t(size.QuadPart) > kMaxFileSize)
        return false;
    bytes.resize(std::size_t(size.QuadPart));
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        if (!::ReadFile(h, bytes.data() + done, want, &got, nullptr) || got == 0) return false;
        done += got;
    }
    return true;
}

}  // namespace qv::imaging::detail
