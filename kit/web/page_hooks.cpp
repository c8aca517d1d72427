// The served page has no test hooks.
#include "web/frame_hooks.h"

namespace kit::web::hooks {

bool holdFrame() { return false; }
void frameDrawn(const DrawList&) {}

}  // namespace kit::web::hooks
