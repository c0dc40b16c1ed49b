// qvtool export PACKAGE OUT.html [--target web] [--reduce auto|always|never]:
// the show as one self-contained web page, from the page template beside
// qvtool. Progress goes to standard error.

#include <cstdio>
#include <stdexcept>

#include "common/paths.h"
#include "tools/qvtool/commands.h"
#include "web/export/page_export.h"

namespace qv::tool {

namespace {

// Compares the last five characters with ".html" ignoring ASCII case: "Show.HTML" matches, while
// any path shorter than five characters never does.
bool EndsWithHtml(const std::string& path) {
    if (path.size() < 5) return false;
    std::string tail = path.substr(path.size() - 5);
    for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return tail == ".html";
}

}  // namespace

// The first "--target" followed by a value decides alone: "--target linux out.html" is not a web
// export. Without it, an output argument ending in .html chooses the web page.
bool IsWebExport(const Args& args) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--target") return args[i + 1] == "web";
    return args.size() >= 2 && EndsWithHtml(args[1]);
}

void ExportWebPage(const Args& args) {
    Args paths;
    web::Reduce reduce = web::Reduce::kAuto;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // "--target" and its value were already settled by IsWebExport, so they are skipped here.
        if (args[i] == "--target" && i + 1 < args.size()) {
            ++i;
        } else if (args[i] == "--reduce" && i + 1 < args.size()) {
            const std::string& v = args[++i];
            if (v == "auto")
                reduce = web::Reduce::kAuto;
            else if (v == "always")
                reduce = web::Reduce::kAlways;
            else if (v == "never")
                reduce = web::Reduce::kNever;
            else
                throw std::runtime_error("--reduce takes auto, always or never, not \"" + v + "\"");
        } else {
            // A "--target" or "--reduce" given last has no value and lands here, so the path count
            // fails below.
            paths.push_back(args[i]);
        }
    }
    if (paths.size() != 2) UsageError("export");
    // The page template is taken from qvtool's own folder. The progress callback rewrites a single
    // line with "\r" and clears the rest of it with "\033[K", ending the line when `what` is
    // "done".
    const auto result =
        web::ExportWebPage(paths[0], ProgramFolder() + web::kPageTemplateName, paths[1], reduce,
                           [](int done, int total, const std::string& what) {
                               std::fprintf(stderr, "\r%d/%d %s\033[K", done, total, what.c_str());
                               if (what == "done") std::fputc('\n', stderr);
                           });
    // The summary starts with "  File ", followed by the page size and the media size, and notes
    // when the pictures were reduced.
    std::printf("  File %s: %llu bytes, media %llu bytes%s\n", paths[1].c_str(),
                static_cast<unsigned long long>(result.pageBytes),
                static_cast<unsigned long long>(result.mediaBytes),
                result.reduced ? ", pictures reduced to fit 1920 x 1080" : "");
}

}  // namespace qv::tool
