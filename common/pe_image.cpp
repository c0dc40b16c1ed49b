/*
 * Finds where a PE32+ program's own bytes end, by reading its headers. The DOS header gives the PE
 * header's offset, and the file header gives the section count and the optional header's size. The
 * end is the furthest of the headers, each section's raw data, the certificate table, and the COFF
 * symbol and string tables. Each header is checked against the file size before it is read, and a
 * failed check throws.
 */
#include "common/pe_image.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "common/file_handle.h"

namespace qv {
namespace {

// Little-endian: bytes 0x34 0x12 give 0x1234.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

uint64_t PeImageLength(const std::string& path) {
    FileHandle in = FileHandle::OpenRead(path);
    const uint64_t fileSize = in.Size(path);
    const std::string notPe = "\"" + path + "\" is not a Windows program";
    uint8_t dos[64];
    if (fileSize < sizeof dos) throw std::runtime_error(notPe);
    in.ReadAt(dos, sizeof dos, 0, path);
    if (dos[0] != 'M' || dos[1] != 'Z') throw std::runtime_error(notPe);
    // e_lfanew at 0x3c is the file offset of the "PE\0\0" signature.
    const uint32_t pe = GetU32(dos + 0x3c);
    // Signature, file header (20 bytes), then the optional header.
    uint8_t head[24];
    // pe is checked against fileSize first, so fileSize - pe cannot wrap around.
    if (pe > fileSize || fileSize - pe < sizeof head) throw std::runtime_error(notPe);
    in.ReadAt(head, sizeof head, pe, path);
    if (head[0] != 'P' || head[1] != 'E' || head[2] || head[3]) throw std::runtime_error(notPe);
    // head + 4 skips the signature; within the file header, NumberOfSections is at offset 2 and
    // SizeOfOptionalHeader at offset 16.
    const uint16_t sections = U16(head + 4 + 2), optionalSize = U16(head + 4 + 16);
    const uint64_t optionalAt = pe + 24, tableAt = optionalAt + optionalSize;
    // Each section header is 40 bytes; 64-bit arithmetic keeps even 65535 sections from
    // overflowing.
    const uint64_t tableEnd = tableAt + uint64_t{sections} * 40;
    // 0x70 (112) bytes reach the data directories of a PE32+ optional header and cover
    // SizeOfHeaders and NumberOfRvaAndSizes, which are read below.
    if (optionalSize < 0x70 || tableEnd > fileSize) throw std::runtime_error(notPe);
    std::vector<uint8_t> optional(optionalSize), table(size_t{sections} * 40);
    in.ReadAt(optional.data(), optional.size(), optionalAt, path);
    // 0x20b is the PE32+ magic; a 32-bit PE32 image has 0x10b.
    if (U16(optional.data()) != 0x20b) throw std::runtime_error(notPe + " for x86-64 (PE32+)");
    in.ReadAt(table.data(), table.size(), tableAt, path);
    uint64_t end = std::max<uint64_t>(tableEnd, GetU32(optional.data() + 60));  // SizeOfHeaders
    for (uint16_t i = 0; i < sections; ++i) {
        const uint8_t* s = table.data() + size_t{i} * 40;
        // SizeOfRawData is at offset 16 and PointerToRawData at 20. A section at 0x400 with 0x200
        // bytes ends at 0x600.
        const uint32_t rawSize = GetU32(s + 16), rawAt = GetU32(s + 20);
        if (rawSize) end = std::max<uint64_t>(end, uint64_t{rawAt} + rawSize);
    }
    // The certificate table (data directory 4) lies after the sections and
    // is addressed by file offset.
    const uint32_t directories = GetU32(optional.data() + 108);
    // Entry 4 exists only when more than four directories are declared and the header holds five
    // 8-byte entries (112 + 40 = 152 bytes).
    if (directories > 4 && optionalSize >= 112 + 5 * 8) {
        const uint32_t certAt = GetU32(optional.data() + 112 + 4 * 8);
        const uint32_t certSize = GetU32(optional.data() + 112 + 4 * 8 + 4);
        if (certSize) end = std::max<uint64_t>(end, uint64_t{certAt} + certSize);
    }
    // The COFF symbol table of an unstripped program follows the sections.
    const uint32_t symbols = GetU32(head + 4 + 8), symbolCount = GetU32(head + 4 + 12);
    // PointerToSymbolTable and NumberOfSymbols; each symbol takes 18 bytes, and the string table
    // after them opens with its own 4-byte length.
    if (symbols && symbols < fileSize) {
        uint64_t symbolEnd = uint64_t{symbols} + uint64_t{symbolCount} * 18;
        uint8_t stringsSize[4];
        // The string table's length is read only when those 4 bytes lie inside the file; otherwise
        // the symbols alone set the end.
        if (symbolEnd + 4 <= fileSize) {
            in.ReadAt(stringsSize, 4, symbolEnd, path);
            symbolEnd += GetU32(stringsSize);
        }
        end = std::max(end, symbolEnd);
    }
    // An end beyond the file means the headers describe bytes the file does not have.
    if (end > fileSize) throw std::runtime_error("\"" + path + "\" is cut short");
    return end;
}

}  // namespace qv
