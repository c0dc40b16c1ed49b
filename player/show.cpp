/*
 * Runs one slideshow from start to close. It opens the audio output and the window, points the
 * host's events, the view's resize and the view's lost-pixels callbacks at the form, and then
 * steps the form through its start-up calls. It then turns the host's loop until the window closes
 * or a stop comes, and runs the closing steps.
 */
#include "player/show.h"

#include <exception>

#include "platform/audio/output.h"
#include "player/frame_dump.h"
#include "player/slideshow_unit.h"
#include "player/start_report.h"

namespace qv::player {

namespace {

// Escape reaches the form as key 27, and gaining focus re-activates the form; any other window
// event goes to the window.
void Dispatch(const SDL_Event& event, TSlideshowForm& form, SdlWindow& window) {
    switch (event.type) {
        case SDL_QUIT:
            window.Close();
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE) form.PictureView4KeyPress(27);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                form.FormActivate();
            else
                window.HandleWindowEvent(event.window);
            break;
        default:
            break;
    }
}

}  // namespace

bool ShowSlideshow(SdlHost& host, const std::string& workFolder, const StopSignals* stops,
                   const std::function<void(SdlWindow&)>& watch) {
    auto output = audio::OpenOutput([&host] { return host.TickCount(); });
    SdlWindow window;
    if (watch) watch(window);
    host.parent = window.Handle();
    TSlideshowForm form(host, window, window, *output, workFolder);
    window.onViewResize = [&form](int width, int height) {
        form.RunView().SetClientSize(width, height);
    };
    window.onViewLost = [&form] { form.RunView().Refresh(); };
    host.onEvent = [&](const SDL_Event& event) { Dispatch(event, form, window); };

    // FormActivate loads the package on its first call, so the window is shown and its view size
    // reported first, keeping the banner visible while loading.
    form.FormCreate();
    window.Show();
    window.ReportViewSize();
    form.FormShow();
    form.FormActivate();
    // Without a screen nobody could close a banner that stays (a loading
    // error, an empty slideshow): close it at once instead.
    if (!form.Run().Running() && !host.HasDisplay()) window.Close();

    FrameDump frameDump;      // test-only, see frame_dump.h
    StartReport startReport;  // for the start-up benchmark
    while (!window.CloseRequested() && !(stops && stops->Requested())) {
        try {
            host.RunOnce();
            startReport.Check(form.RunView());
            frameDump.Check(form.RunView());
        } catch (const std::exception& e) {
            host.ShowMessage(e.what());
        }
    }
    // Cleared because the handler refers to the form and window, which end with this function
    // while the host lives on.
    host.onEvent = nullptr;
    form.FormCloseQuery();
    host.parent = nullptr;
    return !form.LoadFailed();
}

}  // namespace qv::player
