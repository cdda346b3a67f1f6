#pragma once
// The comparison operators of scripts: the shared table of core/Compare.h.
#include "core/Compare.h"

namespace event {

using core::compareValues;

} // namespace event
