// qorsim built without a terminal library: play says so.
#include <cstdio>

#include "play.h"

namespace qorsim {

ExitStatus RunPlay(const Options&, const std::string&) {
  std::fprintf(stderr,
               "qorsim play: not built: no curses library was found when qorsim was built "
               "(on Debian: apt-get install libncurses-dev, then build again)\n");
  return ExitStatus::kError;
}

}  // namespace qorsim
