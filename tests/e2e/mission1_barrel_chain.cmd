# Two barrels stand side by side in mission 1: a shot that empties the first sets it off
# 0.2 s later and its blast sets off the second; the third, farther off, stays.
set PlayerPref.IsComeFromMenu false
load 1
frames 2
call Barrel1:ExplosiveObject.ApplyDamage 60
expect Barrel1:ExplosiveObject.detonated false
call Barrel1:ExplosiveObject.ApplyDamage 40
expect Barrel1:ExplosiveObject.detonated true
expect Barrel2:ExplosiveObject.detonated false
advance 0.25
expect Barrel1:ExplosiveObject.audioPlayed true
expect Barrel2:ExplosiveObject.detonated true
advance 0.25
expect Barrel2:ExplosiveObject.audioPlayed true
expect Barrel3:ExplosiveObject.detonated false
