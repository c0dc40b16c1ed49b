#pragma once
// A private, empty folder below the work-folder root, deleted on scope exit.

#include <stdlib.h>

#include <stdexcept>
#include <string>

#include "common/file_services.h"
#include "common/work_folders.h"

namespace qv::tool {

class TemporaryWorkFolder {
  public:
    TemporaryWorkFolder() {
        std::string pattern = WorkRoot() + "qvtool-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("Cannot create a temporary folder");
        path_ = pattern + "/";
    }
    ~TemporaryWorkFolder() { DeleteFolderTree(path_, {}); }
    TemporaryWorkFolder(const TemporaryWorkFolder&) = delete;
    TemporaryWorkFolder& operator=(const TemporaryWorkFolder&) = delete;
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

}  // namespace qv::tool
