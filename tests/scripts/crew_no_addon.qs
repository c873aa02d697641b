# qorsim: run examples/scenarios/base.scn --no-crew-addon
# Without the crew add-on's module file the base binds no crew: it says so in
# its greeting, carries nobody, and every crew key ends in its failure
# message; no crew vessel and no exchange file appear. The airlocks and
# their doors still work.

frame
expect debug "This addon require UMMU addon wich is not installed or outdated. See https://crew-addon.example.org to install it"
expect mass Base1 1500000000000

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

# E fails in the crew code itself; Esc fails silently.
key E
frame 0
expect debug "Misc error with UMMU See https://crew-addon.example.org to install it again"
key S
key Esc
frame 0
expect debug "0 souls aboard ship Base1, 99 seats available"
expect nofile config\UMmutmp.cfg

# The crew airlock cannot open without a crew, but the pad airlock door does.
key A
frame 0
expect debug "Pad Airlock1 is now closed"
run 1
expect anim Base1 26 0.25
key 9
frame 0
expect debug "Active dock number changed to: Airlock2"
key 0
key 0
frame 0
expect debug "Active dock number changed to: Airlock5"
