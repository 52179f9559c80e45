/*
 * Hands the player tests' shared-state reset to the common test support.
 */
#include "tests/game/player/PlayerFixture.h"

#include "tests/game/support/SharedState.h"

void PlayerTest::RestoreSharedState() { test::restore_shared_state(); }
