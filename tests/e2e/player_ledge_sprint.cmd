# The 5.5 m ledge of the proving ground, taken at a sprint: the stick pushed to its rim
# sprints (the speed eases up to 9 m/s), and a drop of exactly the damage threshold costs
# nothing.
load 4
frames 2
set "FPS Player".position (8,6.5,2)
frames 3
expect "FPS Player":FPSRigidBodyWalker.grounded true
axis "Joystick Move Y" 1
advance 0.9
expect "FPS Player":InputControl.sprintHold true
expect "FPS Player":FPSRigidBodyWalker.sprintActive true
expect "FPS Player":FPSRigidBodyWalker.canRun true
expect "FPS Player":FPSRigidBodyWalker.speed 9
advance 1
axis "Joystick Move Y" 0
advance 2
expect "FPS Player":FPSRigidBodyWalker.grounded true
expect "FPS Player":FPSRigidBodyWalker.fallStartLevel 5.5
expect "FPS Player":FPSRigidBodyWalker.groundLevel 0
expect "FPS Player":FPSPlayer.hitPoints 100
# A dead zone: a stick barely off centre moves nothing.
axis "Joystick Move Y" 0.1
advance 1
expect "FPS Player":InputControl.moveY 0
expect "FPS Player":FPSRigidBodyWalker.inputY 0
