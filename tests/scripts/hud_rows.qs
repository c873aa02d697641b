# qorsim: run examples/scenarios/visitors.scn
# The HUD block with the host's 16-pixel font, 7 pixels wide: lines at
# multiples of the height, pad rows 3 pixels lower (195 to 259), names 14
# pixels right of the row labels. Camera line red, pad lines blue.

expect hud 7 144 "CAMERA: 0" 0x0000FF
expect hud 107 144 "External " 0x0000FF
expect hud 7 160 "Landing Pad Selected: 1" 0xFF901E
expect hud 7 176 "LANDING PAD STATUS" 0xFF901E
expect hud 7 195 "1: " 0xFF901E
expect hud 21 195 "-----" 0xFF901E
expect hud 7 211 "2: "
expect hud 21 211 "-----"
expect hud 7 227 "3: "
expect hud 21 227 "-----"
expect hud 7 243 "4: "
expect hud 21 243 "-----"
expect hud 7 259 "5: "
expect hud 21 259 "-----" 0xFF901E

# A held vessel's name takes the place of "-----" in its pad's row only.
key K
expect hud 21 195 "Shuttle1" 0xFF901E
expect hud 21 211 "-----"
expect hud 21 227 "-----"
key W
key W
key K
expect hud 7 160 "Landing Pad Selected: 3"
expect hud 21 227 "Shuttle3"
expect hud 21 195 "Shuttle1"
key J
expect hud 21 227 "-----"
