// Every operator new of the process, counted (allocations.cpp replaces them), so that a
// steady frame can show it makes none.
#pragma once

namespace bench {

long allocationsSoFar();

}  // namespace bench
