#include "common/member_names.h"

namespace qv {

// Linux takes any bare name; the container reader has refused the others.
std::string SystemNameProblem(const std::string&) {
    return "";
}

}  // namespace qv
