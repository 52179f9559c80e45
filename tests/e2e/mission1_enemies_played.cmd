# Mission 1 played through: the soldiers patrol their routes, a pistol shot fired within
# hearing makes the soldier by the barrels turn on the player, the yard's soldiers shoot and
# hurt the player (one of them runs onto a mine on the way), and then two head shots each
# kill the other nine: the mission-complete panel, ten kills, nine head shots and ten kills
# with the M1911 in hand (a fresh profile's primary gun) in the profile.
set PlayerPref.IsComeFromMenu false
# Every shot here is the script's own: the auto-fire aid stays off.
set PlayerPref.AutoFire false
load 1
frames 2
expect GP_Manager:GP_manager.GPMain.TxtKill.text "0/10"
expect "NPC Manager":NPCRegistry.Npcs[9] /MachineGun:AI
expect "FPS Player"/"Main Camera"/Weapons:PlayerWeapons.CurrentWeaponBehaviorComponent "FPS Player"/"Main Camera"/Weapons/M1911
# The first west patroller walks its route corner to corner, unaware of the player at the gate.
advance 4
expect "NPC Manager":NPCRegistry.Npcs[0]:AI.curWayPoint /RouteWest/WP2
advance 4
expect "NPC Manager":NPCRegistry.Npcs[0]:AI.curWayPoint /RouteWest/WP3
expect "NPC Manager":NPCRegistry.Npcs[0]:AI.target null
expect "FPS Player":FPSPlayer.hitPoints 100
# Up the track to 24 m from the watch post by the barrels; he has not noticed the player yet.
set "FPS Player".position (0,1,12)
frames 1
expect "NPC Manager":NPCRegistry.Npcs[4]:AI.target null
expect "NPC Manager":NPCRegistry.Npcs[4]:AI.heardPlayer false
# An unsilenced shot into the air: he hears it and hunts the player.
press Fire
frames 2
release Fire
frames 20
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "6/49"
expect "NPC Manager":NPCRegistry.Npcs[4]:AI.heardPlayer true
expect "NPC Manager":NPCRegistry.Npcs[4]:AI.target /"FPS Player"
# Four seconds of bursts from the yard wear the player down but do not kill him.
advance 4
expect "FPS Player":FPSPlayer.hitPoints 80.2243
expect PlayerPref.IsGameOver false
# The soldier from behind the east sandbags, running at the player, has set off the mine on
# the track; his death counts as a kill.
expect Mine1:MineExplosion.detonated true
expect Mine2:MineExplosion.detonated false
expect GP_Manager:GP_manager.GPMain.TxtKill.text "1/10"
# The shooting gallery: a script cannot track a moving target, so each soldier in turn is
# stood 4 m in front of the player, whose view dips two degrees onto the head; the player is
# made invulnerable meanwhile so that the rest of the yard cannot end the run early. Each
# shot's view climb is taken back before the next, as a player's hand would.
set "FPS Player":FPSPlayer.invulnerable true
set "FPS Player".position (0,1,0)
frames 2
set "FPS Player"/"Main Camera":SmoothMouseLook.rotationY -1.9
# Down the sights, which narrows the pistol's spread to a third.
press Zoom
advance 1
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
expect "NPC Manager":NPCRegistry.Npcs[0]:CharacterDamage.hitPoints 19
set "FPS Player"/"Main Camera":SmoothMouseLook.recoilX 0
set "FPS Player"/"Main Camera":SmoothMouseLook.recoilY 0
frames 10
call "NPC Manager":NPCRegistry.Npcs[0]:NavMeshAgent.warp (0,0,4)
frames 1
press Fire
frames 2
release Fire
frames 20
expect GP_Manager:GP_manager.GPMain.TxtKill.text "2/10"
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "3/10"
# Kill 4.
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "4/10"
# Kill 5.
press Reload
frames 2
release Reload
advance 2.5
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "7/42"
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "5/10"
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "6/10"
# Kill 7.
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "7/10"
# Kill 8.
press Reload
frames 2
release Reload
advance 2.5
expect GP_Manager:GP_manager.GPMain.TxtAmmo.text "7/36"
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "8/10"
# Kill 9.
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "9/10"
# Kill 10.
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
expect GP_Manager:GP_manager.GPMain.TxtKill.text "10/10"
expect pref.int:"Total HeadShot" 9
expect pref.int:"Total BodyHit" 0
expect pref.int:"Total Enemies Kills In All Missions" 10
expect pref.int:"Total Enemies Kills By Weapon M1911" 10
advance 2.1
expect GP_Manager:GP_manager.GPGameCompleted.Gamecompleted.active true
expect GP_Manager:GP_manager.GPGameOver.GameOver.active false
expect GP_Manager:GP_manager.GPGameCompleted.TxtCash.text "+32"
expect pref.int:Total_unlock_levels 2
