# qorsim: run examples/scenarios/base.scn
# A walk outside and back, as the operator makes it: select a member, open
# the crew airlock, step out with E as a crew vessel of the crew add-on, walk
# away and come back into the open airlock, where the arrival scan (every
# 0.25 s of simulated time) takes the member in again.
# Base1's default crew: slot 0 Jory Penmark (Capt, 41, 65, 74 kg), slot 1
# Bram Oakhill (Eng, 27, 67, 55 kg); empty mass 1.5e12 kg plus 129 kg.

expect mass Base1 1500000000129

# Keys 1 and 2 step through the roster; the slot shown is the 0-based index.
key 1
frame 0
expect debug "Slot 1  Eng \"Bram Oakhill\" aged 27 Selected for EVA or Transfer, please press \"E\" to EVA \"ESC\" to eject"
key 2
frame 0
expect debug "Slot 0 Capt \"Jory Penmark\" aged 41 Selected for EVA or Transfer, please press \"E\" to EVA \"ESC\" to eject"
key 1
frame 0
expect debug "Slot 1  Eng \"Bram Oakhill\" aged 27 Selected for EVA or Transfer, please press \"E\" to EVA \"ESC\" to eject"

# The crew airlock opens; E sends the selected member out.
key A
frame 0
expect debug "Pad Airlock1 is now open"
key E
frame 0
expect debug "EVA OK - Bram Oakhill left the ship"
expect vessel UMmu_Eng-Bram_Oakhill
expect novessel "UMmu_Eng-Bram Oakhill"
# The exchange record the crew add-on reads: the name keeps its space, the
# mesh follows the role.
expect record config\UMmutmp.cfg name "UMmu_Eng-Bram Oakhill"
expect record config\UMmutmp.cfg mesh "ummu/ummuTECH"
expect record config\UMmutmp.cfg age 27
expect record config\UMmutmp.cfg pulse 67
expect record config\UMmutmp.cfg param 100
expect record config\UMmutmp.cfg weight 55
expect record config\UMmutmp.cfg reserved 0
expect record config\UMmutmp.cfg eject 0
# The member's weight leaves with the member.
expect mass Base1 1500000000074
# The crew vessel stands at Airlock1's EVA position, at rest beside the base.
expect status UMmu_Eng-Bram_Oakhill Base1 -73.89719 -19.971 620.3109 0 0 0
# The crew airlock publishes the seat freed: box, door open, reserve 0, 1 seat.
expect lockparams Base1 UMmu -76 -71 -23 2 617 624 1 0 1
key S
frame 0
expect debug "1 souls aboard ship Base1, 98 seats available"
# The selection went back to slot 0: the one member left.
key 2
frame 0
expect debug "Slot 0 Capt \"Jory Penmark\" aged 41 Selected for EVA or Transfer, please press \"E\" to EVA \"ESC\" to eject"

# Standing in the open airlock just after stepping out, the member is not
# taken back: the crew vessel offers its data only once it has walked clear.
run 1
expect vessel UMmu_Eng-Bram_Oakhill

# It walks away, out of the airlock's box (z from 617 to 624). A frame longer
# than the scan interval makes the base scan in it: the scan finds the member
# outside and leaves it there, and the next scan is 0.25 s away.
place UMmu_Eng-Bram_Oakhill Base1 -73.5 -10 640
frame 0.3
expect vessel UMmu_Eng-Bram_Oakhill
expect mass Base1 1500000000074

# Back inside the box, on its face at x = xmax: 0.24 s later there has been no
# scan yet, and at the frame that passes 0.25 s the member comes in.
place UMmu_Eng-Bram_Oakhill Base1 -71 -10 620
run 0.24
expect vessel UMmu_Eng-Bram_Oakhill
frame 0.02
expect novessel UMmu_Eng-Bram_Oakhill
expect debug "Eng \"Bram Oakhill\" aged 27 entered into our ship"
expect mass Base1 1500000000129
expect lockparams Base1 UMmu -76 -71 -23 2 617 624 1 0 0
key S
frame 0
expect debug "2 souls aboard ship Base1, 97 seats available"
key 1
frame 0
expect debug "Slot 1  Eng \"Bram Oakhill\" aged 27 Selected for EVA or Transfer, please press \"E\" to EVA \"ESC\" to eject"
