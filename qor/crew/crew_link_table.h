// Handing out records of the module-wide crew link table.
#pragma once

namespace qor {

// Index the next successful Bind takes, or -1 when every record is in use:
// records are never shared between bases.
int CrewLinkNextFree();
// Marks that index as taken.
void CrewLinkTake();
// The base of that record is gone: the record may serve a later base once
// every record has been handed out.
void CrewLinkRelease(int index);

}  // namespace qor
