# qorsim: run examples/scenarios/base.scn --sound full
# The base's sounds through the sound add-on: the set-up calls made when the
# base is created, then one wave at each key press that starts a mechanism.
# sound_silent.qs presses the same keys without the add-on and sees the same
# mechanisms move. Animations: 1 the lift of pad 1, 6 and 7 its doors, 16
# its hatch, 26 the door of Airlock1, 31 the main door.

# The set-up: connect, the ambient sound, the three waves, the eight options.
expect sound "GetVesselSoundID3 Base1"
expect sound "ReplaceStockOBSound3 0 Sound\\Vessel\\DUNEHOLD\\ambient.wav 15"
expect sound "LoadVesselWaveOBSound3 0 2 Sound\\Vessel\\DUNEHOLD\\airlockclose.wav 4"
expect sound "LoadVesselWaveOBSound3 0 3 Sound\\Vessel\\DUNEHOLD\\elevatorupdown.wav 4"
expect sound "LoadVesselWaveOBSound3 0 1 Sound\\Vessel\\DUNEHOLD\\doorclose.wav 4"
expect sound "SoundOption3 0 5 0"
expect sound "SoundOption3 0 6 0"
expect sound "SoundOption3 0 7 0"
expect sound "SoundOption3 0 1 0"
expect sound "SoundOption3 0 13 0"
expect sound "SoundOption3 0 14 1"
expect sound "SoundOption3 0 16 0"
expect sound "SoundOption3 0 17 0"
expect nosound
# The add-on was found, so the sound client logged nothing.
expect nofile OrbiterSound_Log.txt

# G with the hatch closed: refused, silent.
key G
expect nosound
# A (airlock door, wave 2), D (pad doors, wave 1), O (hatch, wave 2; the lift
# is down), in the order pressed.
key A
key D
key O
expect sound "PlayVesselWaveOBSound3 0 2 0 255 0"
expect sound "PlayVesselWaveOBSound3 0 1 0 255 0"
expect sound "PlayVesselWaveOBSound3 0 2 0 255 0"
expect nosound
run 2
expect anim Base1 26 0.5
expect anim Base1 6 0.5
expect anim Base1 16 0.5
expect anim Base1 1 0
# D again: wave 1 again, and the doors close from halfway.
key D
expect sound "PlayVesselWaveOBSound3 0 1 0 255 0"
expect nosound
run 2.02
expect anim Base1 6 0
expect anim Base1 16 1
expect anim Base1 26 1
# G with the hatch fully open: the lift wave, and the lift rises.
key G
expect sound "PlayVesselWaveOBSound3 0 3 0 255 0"
run 1
expect anim Base1 1 0.2
# O with the lift up: refused, silent; the hatch stays open.
key O
expect nosound
run 1
expect anim Base1 16 1
expect anim Base1 1 0.4

# The main door and the crew keys play nothing (E and Esc send members out).
key N
key 1
key 2
key S
key 9
key 0
key C
key E
key Esc
expect nosound
expect vessel UMmu_Capt-Jory_Penmark
expect vessel UMmu_Eng-Bram_Oakhill
run 1
expect anim Base1 31 0.25
expect nosound
