#pragma once
// The benchmark's photos: distinct generated 4000 x 3000 JPEG pictures, some
// with an Exif orientation, made once and kept in a folder of the build (the
// generation takes minutes) so later runs start at once.
#include <string>
#include <vector>

namespace qv::bench {

// The paths of `count` photos in `folder`, generated where missing.
std::vector<std::string> PhotoSet(const std::string& folder, int count);

// One large picture of width x height in `folder`, generated when missing.
std::string LargePhoto(const std::string& folder, int width, int height);

}  // namespace qv::bench
