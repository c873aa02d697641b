# qorsim: run examples/scenarios/base.scn
# The keys of sound_keys.qs without the sound add-on: the mechanisms move
# exactly as they do with it (no call can reach an add-on that is not
# there), and the sound client logs once that it found none. Animations: 1
# the lift of pad 1, 6 and 7 its doors, 16 its hatch, 26 the door of
# Airlock1, 31 the main door.

expect line OrbiterSound_Log.txt "Orbiter Sound Log Started"
expect line OrbiterSound_Log.txt "ERR01= Vessel->ConnectToOrbiterSoundDLL3: Unable to connect to OrbiterSound 3.5 - not installed or activated"

# G with the hatch closed: refused.
key G
# A (airlock door), D (pad doors), O (hatch; the lift is down).
key A
key D
key O
run 2
expect anim Base1 26 0.5
expect anim Base1 6 0.5
expect anim Base1 16 0.5
expect anim Base1 1 0
# D again: the doors close from halfway.
key D
run 2.02
expect anim Base1 6 0
expect anim Base1 16 1
expect anim Base1 26 1
# G with the hatch fully open: the lift rises.
key G
run 1
expect anim Base1 1 0.2
# O with the lift up: refused; the hatch stays open.
key O
run 1
expect anim Base1 16 1
expect anim Base1 1 0.4

# The main door and the crew keys (E and Esc send members out).
key N
key 1
key 2
key S
key 9
key 0
key C
key E
key Esc
expect vessel UMmu_Capt-Jory_Penmark
expect vessel UMmu_Eng-Bram_Oakhill
run 1
expect anim Base1 31 0.25
