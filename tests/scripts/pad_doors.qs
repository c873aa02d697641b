# qorsim: run examples/scenarios/base.scn --sound full
# Key D toggles the selected pad's doors and plays the door wave at every
# press: a second press reverses the doors from where they stand. Key N moves
# the main door silently. Animations: the door leaves of pad n are 4+2n and
# 5+2n; the main door is 31, 32 and 33.

print sounds   # the set-up calls; what follows counts from here

key D
expect sound "PlayVesselWaveOBSound3 0 1 0 255 0"
run 2
expect anim Base1 6 0.5
expect anim Base1 7 0.5
# Pressed again halfway, the doors close from 0.5.
key D
expect sound "PlayVesselWaveOBSound3 0 1 0 255 0"
run 1
expect anim Base1 6 0.25
expect anim Base1 7 0.25
run 1.02
expect anim Base1 6 0
expect anim Base1 7 0

# Twice before a frame: the doors end as they were, and both presses sound.
key D
key D
expect sound "PlayVesselWaveOBSound3 0 1 0 255 0"
expect sound "PlayVesselWaveOBSound3 0 1 0 255 0"
expect nosound
run 1
expect anim Base1 6 0
expect anim Base1 7 0

# Fully open, then closed again by the next press.
key D
run 4.04
expect anim Base1 6 1
expect anim Base1 7 1
key D
run 4.04
expect anim Base1 6 0
expect sound "PlayVesselWaveOBSound3 0 1 0 255 0"
expect sound "PlayVesselWaveOBSound3 0 1 0 255 0"

# D acts on the selected pad only: with pad 2 selected, pad 1 stays shut.
key W
key D
run 2
expect anim Base1 8 0.5
expect anim Base1 9 0.5
expect anim Base1 6 0
expect anim Base1 7 0
expect sound "PlayVesselWaveOBSound3 0 1 0 255 0"
# Pad 2's doors freeze while pad 3 is selected.
key W
run 1
expect anim Base1 8 0.5

# The main door: no sound, its three animations always at one state.
key N
expect nosound
run 1
expect anim Base1 31 0.25
expect anim Base1 32 0.25
expect anim Base1 33 0.25
key N
run 0.5
expect anim Base1 31 0.125
expect anim Base1 33 0.125
expect nosound
