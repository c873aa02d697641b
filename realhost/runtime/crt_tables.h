// The start-up and shut-down work the compiler leaves to the C runtime: the
// initialiser tables it fills in .CRT$X?? sections, and the atexit list.
#pragma once

namespace realhost {

// Runs the C initialisers (.CRT$XI*), then the C++ ones (.CRT$XC*): the
// constructors of the binary's global objects. False when a C initialiser
// failed.
bool RunInitializers();

// Runs what atexit registered, newest first, then the pre-terminators
// (.CRT$XP*) and terminators (.CRT$XT*).
void RunTerminators();

}  // namespace realhost
