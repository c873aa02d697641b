# A short tour of the base and its visitors:
#   qorsim run examples/scenarios/visitors.scn --script examples/scripts/demo.qs

print vessels
frame                 # the base's greeting reaches the host's debug line
print debug

# Hold Shuttle1 on pad 1, open the pad and raise it on the lift.
key K
expect attached Base1 1 Shuttle1
key D                 # the pad doors
key O                 # the hatch; the lift waits until it is fully open
run 4.02
key G
run 5.02
expect point Base1 1 -11.08 -3.862 578.06
print attachments Base1
print hud

# Look at it from the camera over pad 1, then select pad 2: its beacon lights.
key V
print camera Base1
key W
print beacons Base1

# The crew: ship information, the next member, the airlock and a walk outside.
key S
frame
key 1
frame
key A
frame
key E
frame
print vessels
print record config\UMmutmp.cfg

# The scenario as the base saves it.
save demo-saved.scn
print debug
