/*
 * Writes and reads slideshow packages through a work folder. WritePackage has a PicturePipeline
 * write the pictures on its own thread while PackWithInnerContainer packs each one into the
 * picture container inside the package. The songs, text members and song container are made once
 * the last picture is in. Reading runs in steps that share the work folder: UnpackPackage must
 * come first, because the picture, song and text steps read the members it leaves there, and the
 * picture and song steps remove their containers once unpacked. CheckPlayablePackage runs the same
 * steps and adds its own errors for a missing or empty picture container.
 */
#include "common/package.h"

#include <stdexcept>

#include "common/container.h"
#include "common/paths.h"
#include "common/picture_pipeline.h"
#include "common/text_members.h"
#include "common/work_folders.h"

namespace qv {
namespace {

// The progress callback is optional; an empty one makes reporting do nothing.
void Report(const PackageProgress& progress, int position, const std::string& status) {
    if (progress) progress(position, status);
}

}  // namespace

// For example, 1 gives "1_Image.jpg"; PackagePictureFiles looks pictures up by the same pattern.
std::string PictureFileName(int n) {
    return std::to_string(n) + "_Image.jpg";
}

void WritePackage(const PackageContent& content, const std::string& workFolder,
                  const std::string& packagePath, const PackageProgress& progress,
                  const DeleteFolderHooks& hooks) {
    const std::string base = WithTrailingSlash(workFolder);
    const std::string images = base + "Images/", songs = base + "Songs/";
    // Images/ is deleted as a whole and then recreated by EnsurePackageFolders, so pictures of an
    // earlier, longer show can be neither packed nor counted.
    if (PathExists(images)) DeleteFolderTree(images, hooks);
    EnsurePackageFolders(base);

    Report(progress, 1, "Saving Images...");
    std::vector<std::string> pictureFiles;
    // Paths for pictures 1 to pictureCount; a count of zero or less gives none and takes the
    // no-picture branch below.
    for (int n = 1; n <= content.pictureCount; ++n)
        pictureFiles.push_back(images + PictureFileName(n));
    // Each picture is packed as soon as it is written, while the next one
    // is being made, and the picture container is compressed into the
    // package as it is produced.
    PicturePipeline pipeline(pictureFiles, content.writePicture);

    std::vector<std::string> songTargets;
    // Each song targets Songs/ under its bare name, so a song that already lies in Songs/ has its
    // own path as target.
    for (const std::string& song : content.songs) songTargets.push_back(songs + BareFileName(song));
    // Decided once so that the writing and the member list agree on the slides member.
    const bool slides = content.slides.NeedsMember();
    // Deferred so that either branch below can run it at the right moment: after the last picture,
    // or at once when there are none.
    const auto otherMembers = [&] {
        Report(progress, 2, "Saving Songs...");
        // Skips a song whose source is already its target, so a file is never copied onto itself.
        for (size_t i = 0; i < songTargets.size(); ++i)
            if (content.songs[i] != songTargets[i])
                CopyFileReplacing(content.songs[i], songTargets[i]);

        Report(progress, 3, "");
        WriteTextLines(base + kTransitionsFile, content.effectLines);
        WriteTextLines(base + kPreferencesFile, PreferenceLines(content.preferences));
        // When not needed, the file is removed, since ReadSlideSettings treats the file's mere
        // presence as settings to read.
        if (slides)
            WriteTextLines(base + kSlidesFile, SlideMemberLines(content.slides));
        else
            RemoveFile(base + kSlidesFile);

        Report(progress, 4, "Saving Slideshow...");
        // The song container is made only when there are songs, matching the member list below.
        if (!songTargets.empty()) PackFiles(songTargets, base + kSongContainer);
    };
    // Package member order: song container (when there are songs), transitions, preferences, then
    // slide settings when needed.
    std::vector<std::string> members;
    if (!songTargets.empty()) members.push_back(base + kSongContainer);
    members.push_back(base + kTransitionsFile);
    members.push_back(base + kPreferencesFile);
    if (slides) members.push_back(base + kSlidesFile);

    if (pictureFiles.empty()) {
        // No pictures make no picture container, and no package: packing
        // the members names the missing container.
        otherMembers();
        Report(progress, 5, "");
        members.insert(members.begin(), base + kImageContainer);
        PackFiles(members, packagePath);
    } else {
        PackWithInnerContainer(
            kImageContainer, pictureFiles,
            [&](size_t index) {
                // Waits until this picture is written before it is packed. A write failure is
                // rethrown here and leaves through PackWithInnerContainer; the pipeline's
                // destructor then stops the writing thread.
                pipeline.Await(index);
                // The other members are made once the last picture is in,
                // so the steps are reported in their order.
                if (index + 1 == pictureFiles.size()) {
                    otherMembers();
                    Report(progress, 5, "");
                }
            },
            members, packagePath);
    }
    // The song container is needed only inside the package. RemoveFile returns false harmlessly
    // when there were no songs, and this line is not reached when packing throws.
    RemoveFile(base + kSongContainer);
}

void UnpackPackage(const std::string& packagePath, const std::string& workFolder) {
    // Nothing of an earlier package (one whose reader was killed, say) may
    // mix into this one.
    const std::string base = WithTrailingSlash(workFolder);
    // Only an existing work folder can hold leftovers.
    if (PathExists(base)) {
        DeleteFolderTree(base + "Images", {});
        DeleteFolderTree(base + "Songs", {});
        // RemoveFile skips a missing member and leaves a folder of that name in place.
        for (const char* member :
             {kImageContainer, kSongContainer, kTransitionsFile, kPreferencesFile, kSlidesFile})
            RemoveFile(base + member);
    }
    EnsurePackageFolders(workFolder);
    // Members land directly in the work folder; the inner containers are opened by the later
    // steps.
    UnpackFiles(packagePath, workFolder);
}

std::vector<std::string> UnpackPackagePictures(const std::string& workFolder) {
    const std::string base = WithTrailingSlash(workFolder);
    const std::string images = base + "Images/";
    UnpackFiles(base + kImageContainer, images);
    // Once unpacked, the container is removed, so only Images/ holds the pictures from here on.
    RemoveFile(base + kImageContainer);
    return PackagePictureFiles(workFolder);
}

std::vector<std::string> PackagePictureFiles(const std::string& workFolder) {
    const std::string images = WithTrailingSlash(workFolder) + "Images/";
    std::vector<std::string> pictures;
    // The count bounds the names tried. With three .jpg files of which 2_Image.jpg is missing, the
    // result is 1 and 3; a 4_Image.jpg present in that case is never reached, because n stops at
    // 3.
    const int count = CountFiles(images + "*.jpg");
    for (int n = 1; n <= count; ++n) {
        std::string path = images + PictureFileName(n);
        if (PathExists(path)) pictures.push_back(path);
    }
    return pictures;
}

std::vector<std::string> UnpackPackageSongs(const std::string& workFolder) {
    const std::string base = WithTrailingSlash(workFolder);
    std::vector<std::string> songs;
    // A package without songs has no song container, so the result is empty.
    if (!PathExists(base + kSongContainer)) return songs;
    UnpackFiles(base + kSongContainer, base + "Songs/");
    RemoveFile(base + kSongContainer);
    ListFolderFiles(base + "Songs/", songs);
    return songs;
}

std::vector<std::string> ReadEffectLines(const std::string& workFolder) {
    return ReadTextLines(WithTrailingSlash(workFolder) + kTransitionsFile);
}

PlaybackPreferences ReadPreferences(const std::string& workFolder) {
    // ParsePreferenceLines throws when the file has fewer than six lines.
    return ParsePreferenceLines(ReadTextLines(WithTrailingSlash(workFolder) + kPreferencesFile));
}

SlideSettingsReading ReadSlideSettings(const std::string& workFolder) {
    const std::string path = WithTrailingSlash(workFolder) + kSlidesFile;
    // Without the file, the reading is default: no settings and no errors.
    if (!PathExists(path)) return {};
    return ParseSlideLines(ReadTextLines(path));
}

SlideshowPackage ReadPackage(const std::string& packagePath, const std::string& workFolder) {
    SlideshowPackage package;
    // This must come first, because every later step reads members it leaves in the work folder.
    UnpackPackage(packagePath, workFolder);
    package.pictures = UnpackPackagePictures(workFolder);
    package.songs = UnpackPackageSongs(workFolder);
    package.effectLines = ReadEffectLines(workFolder);
    package.preferences = ReadPreferences(workFolder);
    SlideSettingsReading slides = ReadSlideSettings(workFolder);
    package.slides = std::move(slides.list);
    package.slideErrors = std::move(slides.errors);
    return package;
}

void CheckPlayablePackage(const std::string& packagePath, const std::string& workFolder) {
    UnpackPackage(packagePath, workFolder);
    const std::string notShow = "\"" + packagePath + "\" is not a slideshow package: ";
    // Tested as a file in the work folder just unpacked, so that a package without it gets its own
    // message.
    if (!PathExists(WithTrailingSlash(workFolder) + kImageContainer))
        throw std::runtime_error(notShow + "it holds no " + kImageContainer);
    if (UnpackPackagePictures(workFolder).empty())
        throw std::runtime_error(notShow + "it holds no pictures");
    // The results are dropped; these steps run only for the errors they throw, such as a
    // Preferences.txt of fewer than six lines.
    UnpackPackageSongs(workFolder);
    ReadEffectLines(workFolder);
    ReadPreferences(workFolder);
}

}  // namespace qv
