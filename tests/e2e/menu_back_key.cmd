# The device back key walks every screen back to the main screen; on the main screen it
# offers to quit.
frames 1
call Canvas/MainMenu/BtnScore:Button.click
expect Menu:MM_Animation.status "Score"
expect Canvas/Fire.active false
press Escape
frames 1
release Escape
frames 1
expect Menu:MM_Animation.status "Menu"
expect Canvas/Fire.active true
advance 0.5
expect Canvas/Score.active false
expect Canvas/MainMenu.active true
call Canvas/MainMenu/BtnShop:Button.click
expect GunStage.active true
press Escape
frames 1
release Escape
frames 1
expect Menu:MM_Animation.status "Menu"
expect GunStage.active false
press Escape
frames 1
release Escape
frames 1
expect Canvas/Windows/Exit_window.active true
expect Menu:MM_Animation.status "Menu"
call Canvas/Windows/Exit_window/BtnNo:Button.click
expect Canvas/Windows/Exit_window.active false
