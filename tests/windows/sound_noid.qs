# qorsim: run examples/scenarios/base.scn --sound noid
# The sound add-on without "GetVesselSoundID3": the base finds the loaded
# OrbiterSound.dll by its name and all nine routines it must have, but has no
# way to ask for its sound id. It logs ERR03 (not ERR01: the add-on was
# found), keeps the id -1 and runs silent: no call reaches the add-on.
# Animations: 6 the doors of pad 1, 26 the door of Airlock1.

expect line OrbiterSound_Log.txt "Orbiter Sound Log Started"
expect line OrbiterSound_Log.txt "ERR03= unable to connect to GetMyID, Older OrbiterSound.dll ?"
expect nosound

# The keys that play a wave with the full add-on move their mechanisms
# here without a sound.
key A
key D
expect nosound
run 2
expect anim Base1 26 0.5
expect anim Base1 6 0.5
expect nosound
