# Mission 3 is won by its eight kills and both bombs defused before the clock runs out: the
# player walks up to each bomb and holds the crosshair on it for three seconds.
set PlayerPref.IsComeFromMenu false
set PlayerPref.MissionNo 3
set PlayerPref.TotalEnemy 8
load 3
frames 5
expect TimeBomb1:TimeBomb.RemainingTime 180
# The second bomb stands in the sight of the square's guards; this run is about the bombs and
# the kill count, so their bursts must not end it.
set "FPS Player":FPSPlayer.invulnerable true
# Three metres in front of the first bomb, looking at it.
set "FPS Player".position (-10,1,17)
advance 3.5
expect TimeBomb1:TimeBomb.IsDifuseBump true
expect TimeBomb1/Timer:TextMesh.text "STOP"
expect PlayerPref.ExtraTask_achivement 1
expect GP_Manager:GP_animation.TxtExtraTaskComple.text "Diffuse Bomb  1/2"
# The eighth kill with a bomb still ticking: no completion yet.
set PlayerPref.KillEnemy 8
call GP_Manager:GP_manager.KillEnemy
advance 3
expect GP_Manager:GP_manager.GPGameCompleted.Gamecompleted.active false
expect TimeBomb2:TimeBomb.IsDifuseBump false
set "FPS Player".position (14,1,41)
advance 3.5
expect TimeBomb2:TimeBomb.IsDifuseBump true
expect GP_Manager:GP_animation.TxtExtraTaskComple.text "Diffuse Bomb  2/2"
expect pref.int:Total_unlock_levels 4
advance 2
expect GP_Manager:GP_manager.GPGameCompleted.Gamecompleted.active true
expect GP_Manager:GP_manager.GPGameOver.GameOver.active false
expect pref.int:TotalDoller 28
