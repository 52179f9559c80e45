# The proving ground (scene 4): the player starts on the runway on top of the 10 m tower,
# facing the timing gate. Walking forward it crosses the gate's 8 m at 4 m/s (within 5 %),
# about two seconds, walks on off the end of the runway and lands on the floor 10 m below,
# which costs 2 hit points a metre.
load 4
frames 2
expect "FPS Player":FPSPlayer.hitPoints 100
expect "FPS Player":FPSRigidBodyWalker.grounded true
press Forward
advance 3
expect RunwayGate:SpeedTrap.passed true
get RunwayGate:SpeedTrap.measuredSpeed
expect RunwayGate:SpeedTrap.withinTolerance true
expect "FPS Player":FPSRigidBodyWalker.speed 4
advance 3
release Forward
advance 0.5
expect "FPS Player":FPSRigidBodyWalker.grounded true
expect "FPS Player":FPSRigidBodyWalker.fallStartLevel 10
expect "FPS Player":FPSRigidBodyWalker.groundLevel 0
expect "FPS Player":FPSPlayer.hitPoints 80
