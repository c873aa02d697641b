# qorsim: run examples/scenarios/base.scn
# The messages of the crew keys, as the operator reads them on the debug line
# (the base's message line reaches it at the next frame). Base1's default
# crew: slot 0 Jory Penmark (Capt, 41), slot 1 Bram Oakhill (Eng, 27).

# The greeting names the crew keys.
expect debug ""
frame
expect debug "Welcome aboard. UMMU Keys:  E=EVA 1=&2=select member A=close/open airlock ESC=eject S=get ship info 9/0 switch airlocks"

key S
frame 0
expect debug "2 souls aboard ship Base1, 97 seats available"

# 1 and 2 stop at the ends of the roster and still report the slot.
key 2
frame 0
expect debug "Slot 0 Capt \"Jory Penmark\" aged 41 Selected for EVA or Transfer, please press \"E\" to EVA \"ESC\" to eject"
key 1
key 1
frame 0
expect debug "Slot 1  Eng \"Bram Oakhill\" aged 27 Selected for EVA or Transfer, please press \"E\" to EVA \"ESC\" to eject"
key 2
key 2
frame 0
expect debug "Slot 0 Capt \"Jory Penmark\" aged 41 Selected for EVA or Transfer, please press \"E\" to EVA \"ESC\" to eject"

# 9 goes round the five airlocks forward, applying each one's box to the
# crew airlock point (door closed, reserve 0, no seat free).
key 9
frame 0
expect debug "Active dock number changed to: Airlock2"
expect lockparams Base1 UMmu -692 -675 -23 2 130 160 0 0 0
key 9
frame 0
expect debug "Active dock number changed to: Airlock3"
key 9
frame 0
expect debug "Active dock number changed to: Airlock4"
key 9
frame 0
expect debug "Active dock number changed to: Airlock5"
expect lockparams Base1 UMmu 772 788 -23 2 -55 -40 0 0 0
key 9
frame 0
expect debug "Active dock number changed to: Airlock1"
expect lockparams Base1 UMmu -76 -71 -23 2 617 624 0 0 0
# 0 goes round backwards.
key 0
frame 0
expect debug "Active dock number changed to: Airlock5"
key 0
frame 0
expect debug "Active dock number changed to: Airlock4"
key 0
frame 0
expect debug "Active dock number changed to: Airlock3"
expect lockparams Base1 UMmu -687 -671 -23 2 -360 -350 0 0 0

# A opens and closes the active airlock: the crew state flips, the airlock's
# own door (animation 28 for Airlock3) moves.
key A
frame 0
expect debug "Pad Airlock3 is now open"
expect lockparams Base1 UMmu -687 -671 -23 2 -360 -350 1 0 0
run 1
expect anim Base1 28 0.25
# An airlock change carries the open state to the next airlock.
key 0
frame 0
expect debug "Active dock number changed to: Airlock2"
expect lockparams Base1 UMmu -692 -675 -23 2 130 160 1 0 0
key A
frame 0
expect debug "Pad Airlock2 is now closed"
expect lockparams Base1 UMmu -692 -675 -23 2 130 160 0 0 0
key 0
frame 0
expect debug "Active dock number changed to: Airlock1"

# C sets the crew vessel mesh.
key C
frame 0
expect debug "Mesh changed"

# E with the crew airlock closed.
key E
frame 0
expect debug "Error, airlock is closed, unable to EVA"
expect novessel UMmu_Capt-Jory_Penmark

# With nobody aboard (both ejected), 1 and 2 have nobody to select, E finds
# no name to send out, and Esc ejects nobody and writes nothing.
key Esc
key Esc
key S
frame 0
expect debug "0 souls aboard ship Base1, 99 seats available"
key 1
frame 0
expect debug "Sorry no one aboard unable to select"
key S
key 2
frame 0
expect debug "Sorry no one aboard unable to select"
key E
frame 0
expect debug "Error, no crew by this name in ship"
key Esc
frame 0
expect debug "Error, no crew by this name in ship"
