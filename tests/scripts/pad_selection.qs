# qorsim: run examples/scenarios/base.scn
# Key W selects the next pad, wrapping from pad 5 to pad 1; exactly one pad
# beacon is lit, the selected pad's, and beacons 6 and 7 stay dark.

expect hud 7 160 "Landing Pad Selected: 1" 0xFF901E
expect beacon Base1 1 on
expect beacon Base1 2 off
expect beacon Base1 3 off
expect beacon Base1 4 off
expect beacon Base1 5 off
expect beacon Base1 6 off
expect beacon Base1 7 off

key W
expect hud 7 160 "Landing Pad Selected: 2"
expect beacon Base1 1 off
expect beacon Base1 2 on
expect beacon Base1 3 off
expect beacon Base1 4 off
expect beacon Base1 5 off

key W
expect hud 7 160 "Landing Pad Selected: 3"
expect beacon Base1 2 off
expect beacon Base1 3 on

key W
expect hud 7 160 "Landing Pad Selected: 4"
expect beacon Base1 3 off
expect beacon Base1 4 on

key W
expect hud 7 160 "Landing Pad Selected: 5"
expect beacon Base1 1 off
expect beacon Base1 2 off
expect beacon Base1 3 off
expect beacon Base1 4 off
expect beacon Base1 5 on
expect beacon Base1 6 off
expect beacon Base1 7 off

# Pad 5 wraps to pad 1: the fifth press is back where it started.
key W
expect hud 7 160 "Landing Pad Selected: 1"
expect beacon Base1 1 on
expect beacon Base1 2 off
expect beacon Base1 3 off
expect beacon Base1 4 off
expect beacon Base1 5 off
expect beacon Base1 6 off
expect beacon Base1 7 off

# Frames keep the selection.
run 1
expect hud 7 160 "Landing Pad Selected: 1"
expect beacon Base1 1 on
