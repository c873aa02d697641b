# qorsim: run examples/scenarios/crew_two_bases.scn
# A member moves from Base1 into Base2, docked to it at port 0: Base1 sends
# the crew vessel "UMmuTBase2" and the transfer file, and Base2's own arrival
# scan takes the member in, deletes both and tells its operator. The focus
# stays where it was: only a walk-in moves it to the receiving base.
# Base1: Jory Penmark (Capt) and Bram Oakhill (Eng, 27, 67, 55 kg); Base2:
# Mika Solvane (Doc, 45 kg), one seat free.

expect mass Base1 1500000000129
expect mass Base2 1500000000045

# Base2 opens its crew airlock. A frame longer than the scan interval makes
# it scan at once, so its next scan is 0.25 s away.
focus Base2
key A
frame 0.3
expect debug "Pad Airlock1 is now open"
expect lockparams Base2 UMmu -76 -71 -23 2 617 624 1 0 1

# Base1 opens its own and sends Bram.
focus Base1
key A
key 1
key E
frame 0
expect debug "Transfer to docked ship Ok - Bram Oakhill transfered"
expect vessel UMmuTBase2
# At the centre of Base2's Airlock1 box, in Base2's frame.
expect status UMmuTBase2 Base2 -73.5 -10.5 620.5 0 0 0
expect lockparams UMmuTBase2 U-Mm 27 67 55 0 0 0 0 0 0
expect record config\UMmutmpT.cfg name "UMmu_Eng-Bram Oakhill"
expect record config\UMmutmpT.cfg age 27
expect record config\UMmutmpT.cfg weight 55
expect mass Base1 1500000000074

# Until Base2's next scan Bram is in nobody's roster.
run 0.24
expect vessel UMmuTBase2
expect file config\UMmutmpT.cfg
expect mass Base2 1500000000045
frame 0.02
expect novessel UMmuTBase2
expect nofile config\UMmutmpT.cfg
expect mass Base2 1500000000100
expect lockparams Base2 UMmu -76 -71 -23 2 617 624 1 0 0

# Base1 still has the focus: its message stays on the debug line and keys go
# to it.
expect debug "Transfer to docked ship Ok - Bram Oakhill transfered"
key S
frame 0
expect debug "1 souls aboard ship Base1, 98 seats available"

# Base2's operator sees the arrival once Base2 has the focus.
focus Base2
frame 0
expect debug "Eng \"Bram Oakhill\" aged 27 was transfered to our ship"
key S
frame 0
expect debug "2 souls aboard ship Base2, 97 seats available"
key 1
frame 0
expect debug "Slot 1  Eng \"Bram Oakhill\" aged 27 Selected for EVA or Transfer, please press \"E\" to EVA \"ESC\" to eject"
