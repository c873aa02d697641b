# qorsim: run examples/scenarios/crew_dock.scn
# Key E with a ship docked at the active airlock's port moves the member into
# that ship instead of outside: a short-lived crew vessel "UMmuT" + receiver,
# at the centre of the receiver's open crew airlock, marked with the member's
# data, and the transfer exchange file. Airlockn checks port n-1; the ships
# of the scenario answer each case (see examples/scenarios/crew_dock.scn).
# Crew: slot 0 Jory Penmark (Capt, 41, 65, 74 kg), slot 1 Bram Oakhill (Eng,
# 27, 67, 55 kg).

# Even for a transfer the base's own crew airlock must be open.
key 1
key E
frame 0
expect debug "Error, airlock is closed, unable to EVA"
expect novessel UMmuTShip1

# Airlock1, Ship1 at port 0: open, 4 seats. Bram goes over.
key A
key E
frame 0
expect debug "Transfer to docked ship Ok - Bram Oakhill transfered"
expect novessel UMmu_Eng-Bram_Oakhill
expect vessel UMmuTShip1
# At the centre (0, 0, 4) of Ship1's box, in Ship1's frame, at rest.
expect status UMmuTShip1 Ship1 0 0 4 0 0 0
# The crew data point: age, pulse, weight.
expect lockparams UMmuTShip1 U-Mm 27 67 55 0 0 0 0 0 0
expect record config\UMmutmpT.cfg name "UMmu_Eng-Bram Oakhill"
expect record config\UMmutmpT.cfg age 27
expect record config\UMmutmpT.cfg pulse 67
expect record config\UMmutmpT.cfg param 100
expect record config\UMmutmpT.cfg weight 55
expect record config\UMmutmpT.cfg reserved 0
expect record config\UMmutmpT.cfg eject 0
# A transfer sets no mesh, and no EVA has written one yet.
expect record config\UMmutmpT.cfg mesh ""
expect nofile config\UMmutmp.cfg
expect mass Base1 1500000000074
key S
frame 0
expect debug "1 souls aboard ship Base1, 98 seats available"

# Airlock2, Ship2 at port 1: its crew airlock is closed. Jory stays.
key 9
key E
frame 0
expect debug "Error, docked ship's airlock is closed, unable to transfer"
expect novessel UMmuTShip2
expect novessel UMmu_Capt-Jory_Penmark

# Airlock3, Ship3 at port 2: 0.9 seats is no seat.
key 9
key E
frame 0
expect debug "Error, docked ship is already full transfer failed"
expect novessel UMmuTShip3
expect novessel UMmu_Capt-Jory_Penmark

# Airlock4, Ship4 at port 3: no crew airlock to transfer into.
key 9
key E
frame 0
expect debug "Error, docked ship do not use UMmu 1.5, ask author to add it See https://crew-addon.example.org"
expect novessel UMmuTShip4
expect novessel UMmu_Capt-Jory_Penmark
expect mass Base1 1500000000074
key S
frame 0
expect debug "1 souls aboard ship Base1, 98 seats available"

# Airlock5, port 4 free: the ships docked at the other ports do not count,
# and Jory walks out at Airlock5.
key 9
key E
frame 0
expect debug "EVA OK - Jory Penmark left the ship"
expect status UMmu_Capt-Jory_Penmark Base1 781.4486 -19.971 -47.12168 0 0 0
expect record config\UMmutmp.cfg name "UMmu_Capt-Jory Penmark"
expect record config\UMmutmp.cfg mesh "ummu/ummup"
expect mass Base1 1500000000000
# Bram still waits in his crew vessel for Ship1 to take him in.
expect vessel UMmuTShip1
