// The narrated demo: the bundled scenario and script, run in a fresh working
// folder and told as a readable transcript of what the base shows.
#pragma once

#include <string>

namespace qorsim {

struct DemoOptions {
  std::string installDir;  // where qorsim lies, with modules/, examples/, plugins/
  bool keep = false;       // keep the working folder and say where it is
  std::string picture;     // when set, a picture of the base at the end (an .svg path)
};

// 0 when every check of the demo held, 1 when one failed, 2 on an error.
int RunDemo(const DemoOptions& options);

}  // namespace qorsim
