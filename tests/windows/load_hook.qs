# qorsim: run tests/windows/field.scn
# The load hook of the base's module, which the operating system runs when
# the host loads QOR.dll: it hands the host its own instance handle through
# InitLib and looks in itself for an exit hook, "ExitModule" or else
# "opcDLLExit". The module exports neither, so no exit hook is kept and
# leaving the process calls nothing. Animation 31 is the main door.

# The first base makes the host load QOR.dll.
expect novessel Base1
spawn QOR Base1 Ship1 0 0 3000
expect loadhook QOR
# Then the host asks its version: the date it was built for, 25 April 2006.
expect moduleversion QOR 20060425
focus Base1
key N
run 1
expect anim Base1 31 0.25

# With no base left the host lets the module go; it leaves the process
# without calling back.
load field.scn
expect novessel Base1
expect unload QOR

# The next base loads the module afresh: the load hook runs again, once,
# and the new base starts from its own start values.
spawn QOR Base2 Ship1 0 0 3000
expect loadhook QOR
expect anim Base2 31 0
focus Base2
key N
run 2
expect anim Base2 31 0.5
