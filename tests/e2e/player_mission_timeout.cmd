# Mission 3 with the player in it: its clock runs down from three minutes; at 0:00 the
# time-out's 200 damage kills the player wherever it stands, its body and view stop, and a
# second later the game-over panel is up with the attempt paid and time stopped.
set PlayerPref.IsComeFromMenu false
load 3
frames 2
expect "FPS Player":FPSPlayer.hitPoints 100
expect "FPS Player":FPSRigidBodyWalker.grounded true
press Forward
advance 2
release Forward
expect "FPS Player":FPSPlayer.hitPoints 100
advance 178.5
expect GP_Manager:GP_manager.GPMain.TxtTime.text "0:00"
expect "FPS Player":FPSPlayer.hitPoints -100
expect PlayerPref.IsGameOver true
expect "FPS Player":FPSRigidBodyWalker.midPos -0.2
expect GP_Manager:GP_manager.GPGameOver.GameOver.active false
advance 1
expect GP_Manager:GP_manager.GPGameOver.GameOver.active true
expect GP_Manager:GP_manager.GPGameOver.Cash.text "+12"
expect pref.int:TotalDoller 12
expect Time.scale 0
