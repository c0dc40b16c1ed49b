/*
 * On Windows, the system's name check is the Windows check itself.
 */
#include "common/member_names.h"

namespace qv {

std::string SystemNameProblem(const std::string& name) {
    return WindowsNameProblem(name);
}

}  // namespace qv
