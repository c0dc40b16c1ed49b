#pragma once
// Opening a document or a web page with the user's preferred program
// (xdg-open), as a desktop's "open" does.
#include <string>

namespace qv::shell {

enum class OpenResult {
    kOpened,         // handed to a program (or still being opened)
    // no program is associated with the document's type: no opener, the
    // desktop names no default program for it (xdg-mime), or the opener
    // found no way to open it
    kNoAssociation,
    kFailed,         // anything else: a missing document, a failing program
};

// Opens a local file or a URL ("scheme://..."). Waits at most waitMs for
// the opener to report a failure; an opener still running by then counts
// as success (some open the document in the foreground until it closes).
// Never blocks longer than that and leaves no zombie process behind.
OpenResult OpenDocument(const std::string& pathOrUrl, int waitMs = 1500);

}  // namespace qv::shell
