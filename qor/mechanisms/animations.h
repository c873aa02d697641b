// The base's 33 mesh animations: which groups each moves and how.
#pragma once

class QOR;

// Creates the animations of one base, in mesh order, and stores their ids.
// The first base of the process fills the module-wide components; every base
// makes its own two main door components.
void DefineAnimations(QOR& base);
