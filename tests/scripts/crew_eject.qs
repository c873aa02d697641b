# qorsim: run examples/scenarios/base.scn
# Esc ejects the selected member whatever the crew airlock says: the crew
# vessel starts at the base's origin with a push of 2 m/s along the base's y
# axis, and its exchange record carries the eject flag. Eject picks no mesh of
# its own: it wears the one that E or key C set last.

# The crew airlock is closed: E refuses (after setting the mesh of Bram's
# role), Esc does not.
key 1
key E
frame 0
expect debug "Error, airlock is closed, unable to EVA"
expect novessel UMmu_Eng-Bram_Oakhill
key Esc
frame 0
expect debug "Bram Oakhill EJECTED"
expect record config\UMmutmp.cfg name "UMmu_Eng-Bram Oakhill"
expect record config\UMmutmp.cfg mesh "ummu/ummuTECH"
expect record config\UMmutmp.cfg age 27
expect record config\UMmutmp.cfg pulse 67
expect record config\UMmutmp.cfg param 100
expect record config\UMmutmp.cfg weight 55
expect record config\UMmutmp.cfg reserved 0
expect record config\UMmutmp.cfg eject 1
expect mass Base1 1500000000074
# At the base's origin, 2 m/s faster than the base along its y axis ...
expect status UMmu_Eng-Bram_Oakhill Base1 0 0 0 0 2 0
# ... and flying: 2 m up a second later.
run 1
expect status UMmu_Eng-Bram_Oakhill Base1 0 2 0 0 2 0

# The slot went back to 0, so the next Esc ejects Jory Penmark, in the mesh
# that key C set.
key C
frame 0
expect debug "Mesh changed"
key Esc
frame 0
expect debug "Jory Penmark EJECTED"
expect vessel UMmu_Capt-Jory_Penmark
expect record config\UMmutmp.cfg name "UMmu_Capt-Jory Penmark"
expect record config\UMmutmp.cfg mesh "mmu"
expect record config\UMmutmp.cfg eject 1
expect mass Base1 1500000000000
expect status UMmu_Capt-Jory_Penmark Base1 0 0 0 0 2 0

# Nobody is left: an Esc that ejects nobody writes no message.
key S
frame 0
expect debug "0 souls aboard ship Base1, 99 seats available"
key Esc
frame 0
expect debug "0 souls aboard ship Base1, 99 seats available"
