/*
 * The lock is taken once, in the initializer, and held by claim_ while the object lives.
 */
#include "editor/core/work_folder_lock.h"

#include "common/work_folders.h"

namespace qv::editor {

WorkFolderLock::WorkFolderLock() : claim_(ClaimWorkFolder(kEditorWorkName, true)) {}

WorkFolderLock::~WorkFolderLock() = default;

}  // namespace qv::editor
