# A grenade thrown down the track bounces and rolls up to a soldier standing 21 m away and
# its blast kills him: the kill counts on the HUD and in the profile like any other, and one
# stored grenade is spent.
set PlayerPref.IsComeFromMenu false
set PlayerPref.AutoFire false
set pref.int:TotalGarnade 3
load 1
frames 2
# The yard cannot end the run while the grenade is in the air.
set "FPS Player":FPSPlayer.invulnerable true
set "FPS Player".position (0,1,0)
advance 3
expect GP_Manager:GP_manager.GPMain.TxtKill.text "0/10"
# The watcher by the barrels, stood on the track where the grenade comes to rest.
call "NPC Manager":NPCRegistry.Npcs[4]:NavMeshAgent.warp (-0.2,0,21)
frames 1
press "Throw Grenade"
frames 2
release "Throw Grenade"
advance 1.5
expect pref.int:TotalGarnade 2
expect "NPC Manager":NPCRegistry.Npcs[4]:CharacterDamage.hitPoints 100
# Still there when the fuse runs out (he would otherwise have gone hunting the thrower).
call "NPC Manager":NPCRegistry.Npcs[4]:NavMeshAgent.warp (-0.2,0,21)
advance 3
expect GP_Manager:GP_manager.GPMain.TxtKill.text "1/10"
expect PlayerPref.KillEnemy 1
expect pref.int:"Total Enemies Kills In All Missions" 1
expect pref.int:"Total Enemies Kill In Mission1" 1
