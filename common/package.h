#pragma once
// The slideshow package: a container of "CompImage.qvt" (the pictures as
// 1_Image.jpg, 2_Image.jpg, ...), "CompSong.qvt" (the songs, only when there
// are any), "Transitions.txt" and "Preferences.txt". Projects (.qv2) and the
// payload of exported programs (QVP.qve) share this layout.
//
// Both directions work through a work folder holding Images/, Songs/ and
// the two text members. The steps are separate functions because the
// programs show progress and fill their lists between them.

#include <functional>
#include <string>
#include <vector>

#include "common/file_services.h"
#include "common/preferences.h"
#include "common/slide_settings.h"

namespace qv {

inline constexpr const char* kImageContainer = "CompImage.qvt";
inline constexpr const char* kSongContainer = "CompSong.qvt";
inline constexpr const char* kTransitionsFile = "Transitions.txt";
inline constexpr const char* kPreferencesFile = "Preferences.txt";

// "<n>_Image.jpg", n counting from 1.
std::string PictureFileName(int n);

// Writes picture n (from 1) as a JPEG file at `path`.
using PictureWriter = std::function<void(int n, const std::string& path)>;
// Progress of a long operation: position 1 to 5 and a status text (an empty
// text leaves the shown one as it is).
using PackageProgress = std::function<void(int position, const std::string& status)>;

struct PackageContent {
    int pictureCount = 0;
    PictureWriter writePicture;
    std::vector<std::string> songs;        // full paths, Play List order
    std::vector<std::string> effectLines;  // "7. Wipe Right to Left", ...
    PlaybackPreferences preferences;
    SlideSettingsList slides{};
};

// Writes the whole package, reporting positions 1 to 5. Images/ is emptied
// first so that no picture of an earlier, longer slideshow is packed.
void WritePackage(const PackageContent& content, const std::string& workFolder,
                  const std::string& packagePath, const PackageProgress& progress = {},
                  const DeleteFolderHooks& hooks = {});

// Reading, step by step.
// Unpacks the package's members into the work folder, first emptying
// Images/ and Songs/ and removing members left by an earlier package (links
// are removed, never followed).
void UnpackPackage(const std::string& packagePath, const std::string& workFolder);
// Unpacks the pictures into Images/ and returns the paths of 1_Image.jpg,
// 2_Image.jpg, ... up to the number of .jpg files there, skipping missing ones.
std::vector<std::string> UnpackPackagePictures(const std::string& workFolder);
// The time line of unpacked pictures: with c the number of ".jpg" files in
// Images/, the files 1_Image.jpg ... c_Image.jpg that exist, in order.
std::vector<std::string> PackagePictureFiles(const std::string& workFolder);
// Unpacks the songs into Songs/ when the package has any and returns every
// file of Songs/ in listing order (empty without songs).
std::vector<std::string> UnpackPackageSongs(const std::string& workFolder);
std::vector<std::string> ReadEffectLines(const std::string& workFolder);
PlaybackPreferences ReadPreferences(const std::string& workFolder);
// The pictures' own settings; an empty list when the package has none. A
// faulty line is reported in `errors` and its picture plays as the show.
SlideSettingsReading ReadSlideSettings(const std::string& workFolder);

struct SlideshowPackage {
    std::vector<std::string> pictures;  // paths below Images/
    std::vector<std::string> songs;     // paths below Songs/
    std::vector<std::string> effectLines;
    PlaybackPreferences preferences;
    SlideSettingsList slides{};
    std::vector<std::string> slideErrors;
};

// All reading steps in order.
SlideshowPackage ReadPackage(const std::string& packagePath, const std::string& workFolder);

// Reads the package through the work folder as the player will and throws
// when it is no slideshow the player can show: a file that is no container,
// a member that is unsafe or expands without bound (the reading steps'
// errors), no picture container, or no picture in it.
void CheckPlayablePackage(const std::string& packagePath, const std::string& workFolder);

}  // namespace qv
