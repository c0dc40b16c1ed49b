#pragma once
// Packages for the player's tests, made at test time: pictures encoded with
// the project's JPEG writer, packed with its own container code.

#include <map>
#include <string>
#include <vector>

namespace qv::test {

struct RawPackage {
    // Picture entries by name ("1_Image.jpg", ...), each a solid colour 0xRRGGBB.
    std::map<std::string, uint32_t> pictures;
    // Song entries by name, with their bytes; none means no CompSong.qvt.
    std::map<std::string, std::string> songs;
    std::vector<std::string> effectLines{"1. Cross Fade"};
    std::vector<std::string> preferenceLines{"2", "1000", "0", "0", "0", "20"};
    bool withPreferences = true;
    // The pictures' own settings; none means no Slides.txt.
    std::vector<std::string> slideLines;
    // The checksum of the last picture entry's stream spoilt.
    bool damageLastPicture = false;
};

// Writes the package to packagePath, using scratch (a folder that exists) for
// its members.
void WriteRawPackage(const RawPackage& package, const std::string& scratch,
                     const std::string& packagePath);

// A package of `count` pictures 1_Image.jpg ... with the given view time and
// duration.
RawPackage PicturesPackage(int count, int viewTime = 2, int duration = 250);

}  // namespace qv::test
