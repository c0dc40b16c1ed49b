/*
 * Reads an SDL window's place from the X server: SDL supplies the X display and window,
 * XGetWindowAttributes gives the size, and XTranslateCoordinates maps the window's corner to root
 * coordinates.
 */
#include "tests/player/x11_placement.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace qv::test {

Placement WindowPlacement(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    Placement p;
    // A window that is not an X11 window, or a failed query, returns the default Placement.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return p;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return p;
    ::Window child = 0;
    XTranslateCoordinates(display, info.info.x11.window, attributes.root, 0, 0, &p.x, &p.y,
                          &child);
    p.width = attributes.width;
    p.height = attributes.height;
    return p;
}

}  // namespace qv::test
