#pragma once
// The game's process-wide shared state (PlayerPref and the attempt clock) as the process
// started, put back before and after each test so no test sees another's leftovers.
namespace test {

// Restores PlayerPref to its values at process start (captured once, before any test ran)
// and zeroes the attempt's clock and the menu's mirrors of the stored grenades and armour.
void restore_shared_state();

} // namespace test
