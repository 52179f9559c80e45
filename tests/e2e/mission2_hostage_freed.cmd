# Mission 2's hostage stands between its two guards. Head shots kill both (each soldier in
# turn stood 4 m in front of the player, the view dipped onto the head and held down the
# sights, the player invulnerable meanwhile), which frees the hostage: it runs to its safe spot
# by the start. The guards' deaths count as mission kills.
set PlayerPref.IsComeFromMenu false
set PlayerPref.MissionNo 2
set PlayerPref.TotalEnemy 12
set PlayerPref.AutoFire false
load 2
frames 2
expect GP_Manager:GP_manager.GPMain.TxtKill.text "0/12"
expect "NPC Manager":NPCRegistry.Npcs[0]:CharacterDamage.Hostage Hostage
expect "NPC Manager":NPCRegistry.Npcs[1]:CharacterDamage.Hostage Hostage
expect "NPC Manager":NPCRegistry.Npcs[2]:CharacterDamage.Hostage null
expect Hostage:Hostage.behavior "default"
set "FPS Player":FPSPlayer.invulnerable true
advance 1
set "FPS Player"/"Main Camera":SmoothMouseLook.rotationY -1.9
press Zoom
advance 1
# The first guard.
set "FPS Player"/"Main Camera":SmoothMouseLook.recoilX 0
set "FPS Player"/"Main Camera":SmoothMouseLook.recoilY 0
frames 10
call "NPC Manager":NPCRegistry.Npcs[0]:NavMeshAgent.warp (0,0,4)
frames 1
press Fire
frames 2
release Fire
frames 20
set "FPS Player"/"Main Camera":SmoothMouseLook.recoilX 0
set "FPS Player"/"Main Camera":SmoothMouseLook.recoilY 0
frames 10
call "NPC Manager":NPCRegistry.Npcs[0]:NavMeshAgent.warp (0,0,4)
frames 1
press Fire
frames 2
release Fire
frames 20
expect GP_Manager:GP_manager.GPMain.TxtKill.text "1/12"
expect Hostage:Hostage.KillEnemies 1
expect Hostage:Hostage.behavior "default"
# The second guard.
set "FPS Player"/"Main Camera":SmoothMouseLook.recoilX 0
set "FPS Player"/"Main Camera":SmoothMouseLook.recoilY 0
frames 10
call "NPC Manager":NPCRegistry.Npcs[0]:NavMeshAgent.warp (0,0,4)
frames 1
press Fire
frames 2
release Fire
frames 20
set "FPS Player"/"Main Camera":SmoothMouseLook.recoilX 0
set "FPS Player"/"Main Camera":SmoothMouseLook.recoilY 0
frames 10
call "NPC Manager":NPCRegistry.Npcs[0]:NavMeshAgent.warp (0,0,4)
frames 1
press Fire
frames 2
release Fire
frames 20
release Zoom
expect GP_Manager:GP_manager.GPMain.TxtKill.text "2/12"
expect Hostage:Hostage.KillEnemies 2
expect pref.int:"Total HeadShot" 2
# Freed, it runs the 45 m down the lane and stops at its safe spot (2, 0, 6), alive, and the
# mission goes on.
advance 15
expect Hostage.position (2.03318,0.05,6.2613)
expect Hostage:Hostage.isDead false
expect GP_Manager:GP_manager.GPGameOver.GameOver.active false
expect PlayerPref.IsGameOver false
