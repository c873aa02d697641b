# qorsim: run examples/scenarios/base.scn
# The roster goes into the scenario as one "UMMUCREW role-name-age-pulse-
# weight" line per member and comes back from it in the same slot order.
# A walk outside and back turns the default order round first (Jory Penmark
# leaves slot 0, Bram Oakhill takes it, Jory comes back into slot 1), so the
# loaded roster cannot be the default crew of a new base.

key A
key E
frame 0
expect debug "EVA OK - Jory Penmark left the ship"
place UMmu_Capt-Jory_Penmark Base1 -73.5 -10 640
frame 0.3
place UMmu_Capt-Jory_Penmark Base1 -73.5 -10 620
run 0.3
expect novessel UMmu_Capt-Jory_Penmark
expect debug "Capt \"Jory Penmark\" aged 41 entered into our ship"
key 1
frame 0
expect debug "Slot 1  Capt \"Jory Penmark\" aged 41 Selected for EVA or Transfer, please press \"E\" to EVA \"ESC\" to eject"

save crew-saved.scn
expect line crew-saved.scn "UMMUCREW Eng-Bram_Oakhill-27-67-55"
expect line crew-saved.scn "UMMUCREW Capt-Jory_Penmark-41-65-74"

# Loaded again, the base starts afresh (greeting, airlock closed) with the
# saved crew in the saved order.
load crew-saved.scn
frame
expect debug "Welcome aboard. UMMU Keys:  E=EVA 1=&2=select member A=close/open airlock ESC=eject S=get ship info 9/0 switch airlocks"
key S
frame 0
expect debug "2 souls aboard ship Base1, 97 seats available"
key 2
frame 0
expect debug "Slot 0 Eng \"Bram Oakhill\" aged 27 Selected for EVA or Transfer, please press \"E\" to EVA \"ESC\" to eject"
key 1
frame 0
expect debug "Slot 1  Capt \"Jory Penmark\" aged 41 Selected for EVA or Transfer, please press \"E\" to EVA \"ESC\" to eject"
expect mass Base1 1500000000129
expect lockparams Base1 UMmu -76 -71 -23 2 617 624 0 0 0
key E
frame 0
expect debug "Error, airlock is closed, unable to EVA"
