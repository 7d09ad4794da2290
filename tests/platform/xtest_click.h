#pragma once

namespace zv::testing {

// Presses and releases the first mouse button at a point of the screen through
// the display server's XTest extension, as a user's click arrives.
void click_on_screen(int x, int y);

}  // namespace zv::testing
