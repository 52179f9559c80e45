# Mission 3 won for real before its clock runs out: the first bomb defused, then the eight
# enemies of the square and the church killed by head shots, then the second bomb. The
# kills, the two extra tasks and the clock all decide the mission-complete panel.
set PlayerPref.IsComeFromMenu false
set PlayerPref.MissionNo 3
set PlayerPref.TotalEnemy 8
set PlayerPref.AutoFire false
load 3
frames 5
expect GP_Manager:GP_manager.GPMain.TxtKill.text "0/8"
expect "NPC Manager":NPCRegistry.Npcs[7] /MachineGun:AI
# The first bomb, by the west pavement, out of the guards' sight.
set "FPS Player".position (-10,1,17)
advance 3.5
expect TimeBomb1:TimeBomb.IsDifuseBump true
expect GP_Manager:GP_animation.TxtExtraTaskComple.text "Diffuse Bomb  1/2"
expect "FPS Player":FPSPlayer.hitPoints 100
# The fight, as a shooting gallery: each enemy in turn stood 4 m in front of the player at
# the start, the view dipped onto the head and held down the sights; the player is made
# invulnerable meanwhile, since the rest of the square joins in once it hears the shots. Each
# shot's view climb is taken back before the next.
set "FPS Player":FPSPlayer.invulnerable true
set "FPS Player".position (0,1,0)
advance 2
set "FPS Player"/"Main Camera":SmoothMouseLook.rotationY -1.9
press Zoom
advance 1
# Kill 1.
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "1/8"
# Kill 2.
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "2/8"
# Kill 3.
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "3/8"
# Kill 4.
press Reload
frames 2
release Reload
advance 2.5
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "4/8"
# Kill 5.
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "5/8"
# Kill 6.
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "6/8"
# Kill 7.
press Reload
frames 2
release Reload
advance 2.5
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "7/8"
# Kill 8.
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "8/8"
expect pref.int:"Total HeadShot" 8
release Zoom
# The eighth kill with a bomb still ticking completes nothing.
advance 2.5
expect GP_Manager:GP_manager.GPGameCompleted.Gamecompleted.active false
set "FPS Player".position (14,1,41)
advance 3.5
expect TimeBomb2:TimeBomb.IsDifuseBump true
expect GP_Manager:GP_animation.TxtExtraTaskComple.text "Diffuse Bomb  2/2"
advance 2.1
expect GP_Manager:GP_manager.GPGameCompleted.Gamecompleted.active true
expect GP_Manager:GP_manager.GPGameOver.GameOver.active false
expect pref.int:"Total Enemies Kills In All Missions" 8
expect pref.int:Total_unlock_levels 4
# Won with two and a half minutes on the clock, and paid for the eight kills.
expect GP_Manager:GP_manager.GPMain.TxtTime.text "2:32"
expect pref.int:TotalDoller 28
