/*
 * Turns a RawPackage into a package file that the player can load. Pictures become JPEGs and songs
 * become files in a scratch folder; each group is packed into its own container, the text members
 * are written beside them, and finally every member is packed into the package path.
 * PicturesPackage builds the usual RawPackage with numbered pictures and six preference lines.
 */
#include "tests/player/package_fixture.h"

#include <filesystem>

#include "common/container.h"
#include "common/text_members.h"
#include "platform/imaging/jpeg_writer.h"
#include "tests/common/temp_dir.h"

namespace qv::test {

void WriteRawPackage(const RawPackage& package, const std::string& scratch,
                     const std::string& packagePath) {
    const std::string images = scratch + "/images/", songs = scratch + "/songs/";
    std::filesystem::create_directories(images);
    std::filesystem::create_directories(songs);
    std::vector<std::string> pictureFiles, songFiles, members;
    for (const auto& [name, rgb] : package.pictures) {
        imaging::Picture picture(32, 24);
        // The low byte goes first, so 0xFF0000 becomes Fill(0, 0, 255), which the run tests read
        // back as red.
        picture.Fill(static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                     static_cast<uint8_t>(rgb >> 16));
        imaging::WriteJpeg(picture, imaging::EncoderParams{}, images + name);
        pictureFiles.push_back(images + name);
    }
    PackFiles(pictureFiles, scratch + "/CompImage.qvt");
    if (package.damageLastPicture) {
        std::string bytes = ReadFile(scratch + "/CompImage.qvt");
        // Flipping bits in the container's final byte damages the last packed picture, the one the
        // loading test expects to see reported.
        bytes.back() = static_cast<char>(bytes.back() ^ 0x5A);
        WriteFile(scratch + "/CompImage.qvt", bytes);
    }
    members.push_back(scratch + "/CompImage.qvt");
    // Without songs there is no CompSong.qvt, the case in which loading leaves the play list
    // empty.
    if (!package.songs.empty()) {
        for (const auto& [name, bytes] : package.songs) {
            WriteFile(songs + name, bytes);
            songFiles.push_back(songs + name);
        }
        PackFiles(songFiles, scratch + "/CompSong.qvt");
        members.push_back(scratch + "/CompSong.qvt");
    }
    WriteTextLines(scratch + "/Transitions.txt", package.effectLines);
    members.push_back(scratch + "/Transitions.txt");
    // Leaving the member out produces the "no Preferences.txt" failure case.
    if (package.withPreferences) {
        WriteTextLines(scratch + "/Preferences.txt", package.preferenceLines);
        members.push_back(scratch + "/Preferences.txt");
    }
    if (!package.slideLines.empty()) {
        WriteTextLines(scratch + "/Slides.txt", package.slideLines);
        members.push_back(scratch + "/Slides.txt");
    }
    PackFiles(members, packagePath);
}

RawPackage PicturesPackage(int count, int viewTime, int duration) {
    RawPackage package;
    for (int n = 1; n <= count; ++n)
        package.pictures[std::to_string(n) + "_Image.jpg"] = 0x102030u * n;
    package.preferenceLines = {
        std::to_string(viewTime), std::to_string(duration), "0", "0", "0", "20"};
    return package;
}

}  // namespace qv::test
