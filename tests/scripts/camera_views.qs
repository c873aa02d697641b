# qorsim: run examples/scenarios/base.scn
# Key V steps the eight camera views in a ring; the HUD names the view.

# View 0 stands from the start; its direction is still the host's default.
expect camera Base1 15 150 42 0 0 1
expect hud 7 144 "CAMERA: 0" 0x0000FF
expect hud 107 144 "External " 0x0000FF

key V
expect camera Base1 -11.08 -12 578.06 0 0 1
expect hud 7 144 "CAMERA: 1"
expect hud 107 144 "Pad#1 "
key V
expect camera Base1 -683.81 -12 69.81 1 0 0
expect hud 107 144 "Pad#2 "
key V
expect camera Base1 -678.7 -12 -280.51 1 0 0
expect hud 107 144 "Pad#3"
key V
expect camera Base1 157.03 -12 -619.5 -1 0 0
expect hud 107 144 "Pad#4 "
key V
expect camera Base1 781.51 -12 28.08 -1 0 0
expect hud 107 144 "Pad#5 "
key V
expect camera Base1 -15 -12 845 1 0 0
expect hud 7 144 "CAMERA: 6"
expect hud 107 144 "Pad#6"
key V
expect camera Base1 -10 -15 727 0 0 1
expect hud 7 144 "CAMERA: 7"
expect hud 107 144 "Cargo Bay "

# The eighth press closes the ring.
key V
expect camera Base1 15 150 42 0 0 1
expect hud 7 144 "CAMERA: 0"
expect hud 107 144 "External "

# A view is a setting of the camera only: frames change nothing.
run 1
expect camera Base1 15 150 42 0 0 1

# A saved and loaded base starts again at view 0.
key V
key V
save cameras.scn
load cameras.scn
expect hud 7 144 "CAMERA: 0"
