# qorsim: run examples/scenarios/base.scn --sound full
# Key G starts a pad's lift only while that pad's hatch stands fully open, and
# key O starts a pad's hatch only while that pad's lift stands fully down. A
# refused key neither moves anything nor plays a sound. Each pad is checked
# against its own hatch and lift while the pad before it is in the opposite
# state. Animations: lift n is n, the hatch leaves of pad n are 14+2n, 15+2n.

print sounds   # the set-up calls; what follows counts from here

# Pad 1. G with the hatch closed: refused.
key G
expect nosound
run 1
expect anim Base1 1 0
# O with the lift down: the hatch opens, with the airlock wave.
key O
expect sound "PlayVesselWaveOBSound3 0 2 0 255 0"
run 3.98
expect anim Base1 16 0.995
expect anim Base1 17 0.995
# G with the hatch at 0.995: refused, and stays refused once the hatch is open.
key G
expect nosound
run 1
expect anim Base1 16 1
expect anim Base1 1 0
# G with the hatch fully open: the lift rises, with the lift wave.
key G
expect sound "PlayVesselWaveOBSound3 0 3 0 255 0"
run 2.5
expect anim Base1 1 0.5
# O with the lift halfway up: refused; the hatch stays open, the lift goes on.
key O
expect nosound
run 1
expect anim Base1 16 1
expect anim Base1 17 1
expect anim Base1 1 0.7

# Pad 2, while pad 1's hatch is open and its lift is up: G looks at pad 2's
# own hatch, O at pad 2's own lift. Pad 1's lift waits meanwhile.
key W
key G
expect nosound
run 1
expect anim Base1 2 0
expect anim Base1 1 0.7
key O
expect sound "PlayVesselWaveOBSound3 0 2 0 255 0"
run 4.02
expect anim Base1 18 1
expect anim Base1 19 1
key G
expect sound "PlayVesselWaveOBSound3 0 3 0 255 0"
run 5.02
expect anim Base1 2 1
key O
expect nosound
run 1
expect anim Base1 18 1

# Pad 3, while pad 2's hatch is open and its lift fully up.
key W
key G
expect nosound
run 1
expect anim Base1 3 0
key O
expect sound "PlayVesselWaveOBSound3 0 2 0 255 0"
run 4.02
expect anim Base1 20 1
expect anim Base1 21 1
key G
expect sound "PlayVesselWaveOBSound3 0 3 0 255 0"
run 5.02
expect anim Base1 3 1
key O
expect nosound
run 1
expect anim Base1 20 1

# Pad 4.
key W
key G
expect nosound
run 1
expect anim Base1 4 0
key O
expect sound "PlayVesselWaveOBSound3 0 2 0 255 0"
run 4.02
expect anim Base1 22 1
expect anim Base1 23 1
key G
expect sound "PlayVesselWaveOBSound3 0 3 0 255 0"
run 5.02
expect anim Base1 4 1
key O
expect nosound
run 1
expect anim Base1 22 1

# Pad 5.
key W
key G
expect nosound
run 1
expect anim Base1 5 0
key O
expect sound "PlayVesselWaveOBSound3 0 2 0 255 0"
run 4.02
expect anim Base1 24 1
expect anim Base1 25 1
key G
expect sound "PlayVesselWaveOBSound3 0 3 0 255 0"
run 5.02
expect anim Base1 5 1
key O
expect nosound
run 1
expect anim Base1 24 1
# Lowered again, the lift frees the hatch: O closes it.
key G
expect sound "PlayVesselWaveOBSound3 0 3 0 255 0"
run 5.02
expect anim Base1 5 0
key O
expect sound "PlayVesselWaveOBSound3 0 2 0 255 0"
run 1
expect anim Base1 24 0.75
expect anim Base1 25 0.75

# Back on pad 1, its waiting lift carries on from 0.7.
key W
run 1
expect anim Base1 1 0.9
expect anim Base1 2 1
expect anim Base1 24 0.75
