# qorsim: run examples/scenarios/visitors.scn --hud-font 20 9
# The same HUD block with a 20-pixel font, 9 pixels wide: every line moves
# with the font, but the offsets 100, 14 and 3 stay fixed pixel counts.

expect hud 9 180 "CAMERA: 0" 0x0000FF
expect hud 109 180 "External " 0x0000FF
expect hud 9 200 "Landing Pad Selected: 1"
expect hud 9 220 "LANDING PAD STATUS"
expect hud 9 243 "1: "
expect hud 23 243 "-----"
expect hud 9 263 "2: "
expect hud 23 263 "-----"
expect hud 9 283 "3: "
expect hud 23 283 "-----"
expect hud 9 303 "4: "
expect hud 23 303 "-----"
expect hud 9 323 "5: "
expect hud 23 323 "-----"

key K
expect hud 23 243 "Shuttle1"
key V
expect hud 9 180 "CAMERA: 1"
expect hud 109 180 "Pad#1 "
