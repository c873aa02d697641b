# qorsim: run examples/scenarios/base.scn
# A released key changes nothing; a key held with Ctrl, Shift or Alt acts
# exactly like the plain key.

# Releases of every mechanism, selection and view key, without a press.
expect keyup D 0
expect keyup O 0
expect keyup G 0
expect keyup N 0
expect keyup A 0
expect keyup W 0
expect keyup V 0
expect keyup K 0
run 1
expect anim Base1 6 0
expect anim Base1 16 0
expect anim Base1 26 0
expect anim Base1 31 0
expect beacon Base1 1 on
expect beacon Base1 2 off
expect hud 7 160 "Landing Pad Selected: 1"
expect hud 7 144 "CAMERA: 0"
expect camera Base1 15 150 42 0 0 1

# With modifiers.
expect key shift+D 1
run 1
expect anim Base1 6 0.25
expect anim Base1 7 0.25
expect key ctrl+V 1
expect camera Base1 -11.08 -12 578.06 0 0 1
expect key alt+N 1
run 1
expect anim Base1 31 0.25
expect anim Base1 6 0.5
expect key ctrl+shift+alt+O 1
run 1
expect anim Base1 16 0.25
expect key alt+W 1
expect beacon Base1 1 off
expect beacon Base1 2 on
expect hud 7 160 "Landing Pad Selected: 2"
# Pad 1's doors and hatch wait now, the main door goes on.
run 1
expect anim Base1 6 0.75
expect anim Base1 16 0.25
expect anim Base1 31 0.75
