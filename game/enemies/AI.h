#pragma once
// A character's behaviour: patrol, watch, follow and hunt on the navigation mesh.
#include "engine/core/Component.h"

class AI : public eng::Component {};
