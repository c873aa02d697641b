// Files of the host's working folder that other vessels and add-ons share
// (the crew exchange files, the crew add-on's version): named as the host
// names them, opened only when they are plain files, and never in a way that
// could wait, so that a pipe or a device put in their place cannot hold up
// the frame. No stream buffers: nothing here allocates.
#pragma once

#include <cstddef>

namespace qor {

// Reads at most `size` bytes; the count read, or -1 when there is no plain
// file of that name that can be read. `more` tells whether the file goes on.
long ReadPlainFile(const char* hostName, unsigned char* bytes, size_t size, bool* more);
// Replaces the file's content with `size` bytes; false when the file cannot
// be made a plain file holding exactly them.
bool WritePlainFile(const char* hostName, const unsigned char* bytes, size_t size);
// True when nothing is left under the name: removed, or never there.
bool RemovePlainFile(const char* hostName);
// True when the folder the name lies in is there (a file missing from it is
// gone, not out of reach with its folder).
bool PlainFolderThere(const char* hostName);
// Cuts the plain file to no bytes; true when it is empty (or missing) after.
bool EmptyPlainFile(const char* hostName);

}  // namespace qor
