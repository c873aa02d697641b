# qorsim: run examples/scenarios/visitors.scn
# K holds the visitor standing on the selected pad and J releases it; both
# act on the selected pad only. Ctrl+K acts like K. The HUD shows each pad's
# held vessel by name, "-----" for an empty pad. A held vessel rides the lift.

expect attached Base1 1 -
expect attached Base1 3 -
expect hud 21 195 "-----"
expect hud 21 227 "-----"

# Pad 1 selected: K holds Shuttle1 on pad 1, and only there.
key K
expect attached Base1 1 Shuttle1
expect attached Base1 3 -
expect hud 21 195 "Shuttle1"
expect hud 21 227 "-----"

# Pad 2 has no visitor: K holds nothing, and J there leaves pad 1 alone.
key W
key K
key J
expect attached Base1 2 -
expect attached Base1 1 Shuttle1

# Pad 3: ctrl+K holds Shuttle3, a visitor whose point is "VAP...".
key W
key ctrl+K
expect attached Base1 3 Shuttle3
expect attached Base1 1 Shuttle1
expect hud 21 195 "Shuttle1"
expect hud 21 227 "Shuttle3"
run 1
expect attached Base1 3 Shuttle3

# J on pad 3 releases Shuttle3 upwards at 2.2 m/s; pad 1 keeps Shuttle1.
key J
expect attached Base1 3 -
expect attached Base1 1 Shuttle1
expect hud 21 227 "-----"
expect hud 21 195 "Shuttle1"
expect status Shuttle3 Base1 -678.7 -19.143 -280.51 0 2.2 0
run 1
expect status Shuttle3 Base1 -678.7 -16.943 -280.51 0 2.2 0

# Back on pad 1: with the hatch open, the lift raises Shuttle1 by 17.281 m.
key W
key W
key W
expect hud 7 160 "Landing Pad Selected: 1"
expect point Base1 1 -11.08 -21.143 578.06
key O
run 4.02
key G
run 5.02
expect anim Base1 1 1
expect point Base1 1 -11.08 -3.862 578.06
expect status Shuttle1 Base1 -11.08 -1.862 578.06 0 0 0
expect attached Base1 1 Shuttle1
expect hud 21 195 "Shuttle1"
