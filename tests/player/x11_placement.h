#pragma once
// Where the X server has an SDL window, asked of the server itself (SDL's
// own figures follow what it requested, not what the server did). Apart
// from the tests, since Xlib's macros clash with GoogleTest's names.

#include <SDL.h>

namespace qv::test {

struct Placement {
    int x = -1, y = -1, width = 0, height = 0;
};

// The window's place in screen coordinates; all -1/0 when it is no X window.
Placement WindowPlacement(SDL_Window* window);

}  // namespace qv::test
