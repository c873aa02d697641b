# qorsim: run examples/scenarios/base.scn
# qorsim: run examples/scenarios/base.scn --no-crew-addon
# What the key handler returns to the host for every key, whatever the
# command did: run with and without the crew add-on, so the crew keys meet
# both a working and a missing crew. Releases are never consumed.

# key   returns
expect key Esc 1
expect key 1   1
expect key 2   1
expect key 9   0
expect key 0   0
expect key W   1
expect key E   1
expect key O   1
expect key A   0
expect key S   1
expect key D   1
expect key G   1
expect key J   1
expect key K   1
expect key C   1
expect key V   1
expect key N   1
# keys the base leaves to the host
expect key 3    0
expect key Q    0
expect key B    0
expect key L    0
expect key M    0
expect key 0x3B 0
expect key 0x00 0
expect key 0xFF 0

# The same keys released.
expect keyup Esc 0
expect keyup 1   0
expect keyup 2   0
expect keyup 9   0
expect keyup 0   0
expect keyup W   0
expect keyup E   0
expect keyup O   0
expect keyup A   0
expect keyup S   0
expect keyup D   0
expect keyup G   0
expect keyup J   0
expect keyup K   0
expect keyup C   0
expect keyup V   0
expect keyup N   0

# Keys 9 and 0 act although they return 0: the active airlock goes round a ring.
key 0
frame 0
expect debug "Active dock number changed to: Airlock5"
key 9
frame 0
expect debug "Active dock number changed to: Airlock1"
key C
frame 0
expect debug "Mesh changed"
