# The settings start on for a fresh profile; each switch is stored at once, and the next
# menu start reads them back.
frames 1
expect pref.int:sound 1
expect pref.float:sensivity 1
expect PlayerPref.AutoFire true
call Canvas/MainMenu/BtnSetting:Button.click
call Canvas/Setting/AutoShoot:Toggle.toggle
call Canvas/Setting/Sound:Toggle.toggle
call Canvas/Setting/Sensitivity:Slider.set_value 2.5
expect pref.int:autoshoot 0
expect pref.int:sound 0
expect PlayerPref.IsSoundOn false
expect pref.float:sensivity 2.5
expect Sounds/Click:AudioSource.volume 0
load 0
frames 1
expect PlayerPref.AutoFire false
expect PlayerPref.IsSoundOn false
expect PlayerPref.Sensitivity 2.5
expect Canvas/Setting/AutoShoot:Toggle.is_on false
