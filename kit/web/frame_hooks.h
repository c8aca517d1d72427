// What the page's frame tells whoever watches it, and how they hold it still. The test page
// links test_hooks.cpp (a seed, held frames, the frame's draw list as text, exported to the
// page's JavaScript); the page `make web` serves links page_hooks.cpp, where these do nothing.
#pragma once

#include "core/draw_list.h"

namespace kit::web::hooks {

// True while the tests hold the canvas on the frame it shows.
bool holdFrame();
// The frame just drawn.
void frameDrawn(const DrawList& frame);

}  // namespace kit::web::hooks
