# The tour of the base that `qorsim` tells when run with no arguments. It is
# an ordinary script that checks itself; as such it runs with
#   qorsim run examples/demo/demo.scn --script examples/demo/demo.qs
# Lines beginning "## " are the chapters of the narration, lines beginning
# "#> " its sentences; `qorsim run` reads both as comments.

## The base wakes up
#> Base1 stands on the surface with two of its crew aboard. Shuttle1 hovers
#> 25 m over pad 1; Shuttle3 is docked at the base's second port, by Airlock2.
frame
expect debug "Welcome aboard. UMMU Keys:  E=EVA 1=&2=select member A=close/open airlock ESC=eject S=get ship info 9/0 switch airlocks"

## A visiting ship lands on pad 1 and is held fast
#> Shuttle1 comes down; its attachment point APR1 ends a few centimetres from
#> the pad's point. Key K looks for a visitor's point within 100 m of it.
place Shuttle1 Base1 -11.05 -19.12 578.08
run 1
key K
frame
expect attached Base1 1 Shuttle1

## Pad 1 opens: doors, then hatch
#> The lift waits for the hatch: key G does nothing while the hatch is shut.
key D
run 4.02
expect anim Base1 6 1
key G
frame
expect anim Base1 1 0
key O
run 2
key O
run 1
#> Key O reversed the hatch half way; once more, and it opens fully.
key O
run 4.02
expect anim Base1 16 1

## The lift carries Shuttle1 up and down
key G
run 5.02
expect point Base1 1 -11.08 -3.862 578.06
picture lift-up.svg
#> With the lift up, the hatch stays open: key O does nothing.
key O
frame
expect anim Base1 16 1
key G
run 5.02
expect point Base1 1 -11.08 -21.143 578.06

## Camera views and the HUD block
key V
frame
expect camera Base1 -11.08 -12 578.06 0 0 1
key V
frame
key W
frame
print hud
expect beacon Base1 2 on
expect beacon Base1 1 off

## Ship information and the crew
key S
frame
key 1
frame

## Bram leaves by EVA through Airlock1 and walks back in
#> Key A opens the crew airlock and its door; key E lets Bram out. He walks
#> 20 m out of the airlock, then back into it, and the base takes him in.
key A
run 4.02
key E
frame
expect vessel UMmu_Eng-Bram_Oakhill
expect record config\UMmutmp.cfg name "UMmu_Eng-Bram Oakhill"
place UMmu_Eng-Bram_Oakhill Base1 -73.9 -19.971 640
run 1
picture eva.svg
place UMmu_Eng-Bram_Oakhill Base1 -73.9 -19.971 620.3
run 1
expect novessel UMmu_Eng-Bram_Oakhill

## An eject
#> Bram is selected again and thrown out, airlock or not.
key 1
frame
key Esc
frame
expect vessel UMmu_Eng-Bram_Oakhill
#> He drifts up from the base at 2 m/s until he is picked up and brought
#> back into Airlock1.
run 2
place UMmu_Eng-Bram_Oakhill Base1 -73.9 -19.971 620.3
run 1
expect novessel UMmu_Eng-Bram_Oakhill

## A transfer into the docked Shuttle3
#> Airlock2 goes with the base's second docking port, where Shuttle3 is
#> docked with a free seat and its own crew airlock open: key E sends Bram
#> across instead of outside.
key 9
frame
key 1
frame
key E
frame
expect vessel UMmuTShuttle3
expect record config\UMmutmpT.cfg name "UMmu_Eng-Bram Oakhill"
#> Shuttle3 looks for crew addressed to it every quarter second: it takes
#> Bram in, and his 55 kg with him; it has one free seat fewer.
run 0.5
expect novessel UMmuTShuttle3
expect nofile config\UMmutmpT.cfg
expect mass Shuttle3 10055
expect lockparams Shuttle3 UMmu -2 2 -1 1 3 5 1 0 3

## Shuttle3 sends Bram back into the base
#> With the focus, Shuttle3 answers keys of its own: S tells who is aboard,
#> E sends the selected member into the vessel at its docking port. That is
#> Base1, whose Airlock2 is still open.
focus Shuttle3
key S
frame
expect debug "Shuttle3: 1 aboard, 3 free seats, crew airlock open"
key E
frame
expect debug "Bram Oakhill transfers to Base1"
expect vessel UMmuTBase1
expect record config\UMmutmpT.cfg name "UMmu_Eng-Bram Oakhill"
#> The base takes him in at its next look, as he was: Eng, aged 27. Shuttle3
#> sees the transfer arrive.
run 1
expect novessel UMmuTBase1
expect debug "Bram Oakhill arrived in Base1"
expect mass Shuttle3 10000
focus Base1
frame
key S
frame
expect debug "2 souls aboard ship Base1, 97 seats available"

## Save and reload: the crew stays aboard
#> The main door is left open when the base is saved. A reload brings back
#> the crew from its UMMUCREW lines; every door comes back closed.
key N
run 4.02
expect anim Base1 33 1
save demo-saved.scn
expect line demo-saved.scn "UMMUCREW Capt-Jory_Penmark-41-65-74"
expect line demo-saved.scn "UMMUCREW Eng-Bram_Oakhill-27-67-55"
load demo-saved.scn
frame
expect anim Base1 33 0
expect attached Base1 1 Shuttle1
picture reloaded.svg
