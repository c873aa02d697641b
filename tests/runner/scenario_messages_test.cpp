// What qorsim says of a scenario's lines, as the person who wrote the file
// reads it on standard error: every error of a file in one run, and why a
// crew line the base left was left.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "qorsim_process.h"

namespace {

// The lines of `text` that begin with `start`, in order.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& start) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(start, 0) == 0) out.push_back(line);
  }
  return out;
}

// Mended: a scenario with four errors took four runs to tell them, one a run.
TEST(ScenarioMessages, FourErrorsOfAScenarioAreToldInOneRun) {
  Sandbox box;
  box.WriteFile("scn/four.scn",
                "BEGIN_SHIPS\n"         // 1
                "Ship1:Visitor\n"       // 2
                "  RPOS 1 2\n"          // 3
                "  RVEL 1 1.2.3 0\n"    // 4
                "END\n"                 // 5
                "Ship2:Nowhere\n"       // 6
                "END\n"                 // 7
                "Ship3:Visitor\n"       // 8
                "  STATUS Landed\n"     // 9
                "  DOCKED 0 Ghost 0\n"  // 10
                "END\n"                 // 11
                "END_SHIPS\n");         // 12
  box.WriteFile("s.qs", "print vessels\n");
  const QorsimResult r = RunQorsim(box, "run scn/four.scn --script s.qs");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(LinesStarting(r.err, "scn/four.scn:"),
            (std::vector<std::string>{
                "scn/four.scn:3: RPOS needs 3 numbers, found 2",
                "scn/four.scn:4: \"1.2.3\" is not a number (RVEL needs 3 numbers)",
                "scn/four.scn:6: unknown vessel class \"Nowhere\" (no module file)",
                "scn/four.scn:10: DOCKED names unknown vessel \"Ghost\"",
            }))
      << r.err;
  EXPECT_EQ(r.out, "") << "the script ran on a half-loaded world";
}

// The base takes a member into a free seat only (two seats, as it is set
// up), and hands the host what it does not take. A crew line it left with
// no seat free says so; one it could not read, or any other line, is not
// understood. Said again for the script's `load` of the same file.
TEST(ScenarioMessages, ACrewLineLeftForWantOfASeatSaysSo) {
  const char* kNoSeat = "no seat left aboard for this crew member, ignored: ";
  const char* kNotUnderstood = "line not understood, ignored: ";
  const struct {
    const char* what;
    const char* crew;                   // the base's lines, from line 3
    const char* options;                // before --script
    std::vector<std::string> warnings;  // after "FILE:"
  } cases[] = {
      {"a third member",
       "  UMMUCREW Capt-Ada_Vale-41-65-74\n  UMMUCREW Eng-Bo_Lind-35-70-80\n"
       "  UMMUCREW Doc-Cy_Marr-50-60-70\n",
       "",
       {"5: " + std::string(kNoSeat) + "\"UMMUCREW Doc-Cy_Marr-50-60-70\""}},
      {"its key in lower case",
       "  UMMUCREW Capt-Ada_Vale-41-65-74\n  UMMUCREW Eng-Bo_Lind-35-70-80\n"
       "  ummucrew Doc-Cy_Marr-50-60-70\n",
       "",
       {"5: " + std::string(kNoSeat) + "\"ummucrew Doc-Cy_Marr-50-60-70\""}},
      {"an unreadable member past the seats",
       "  UMMUCREW Capt-Ada_Vale-41-65-74\n  UMMUCREW Eng-Bo_Lind-35-70-80\n  UMMUCREW bad\n",
       "",
       {"5: " + std::string(kNoSeat) + "\"UMMUCREW bad\""}},
      {"an unreadable member while seats are free",
       "  UMMUCREW Capt-Ada_Vale-400-65-74\n  UMMUCREW Eng-Bo_Lind-35-70-80\n"
       "  UMMUCREW Doc-Cy_Marr-50-60-70\n",
       "",
       {"3: " + std::string(kNotUnderstood) + "\"UMMUCREW Capt-Ada_Vale-400-65-74\""}},
      {"another line of a full base",
       "  UMMUCREW Capt-Ada_Vale-41-65-74\n  UMMUCREW Eng-Bo_Lind-35-70-80\n  FLUX 1 2 3\n",
       "",
       {"5: " + std::string(kNotUnderstood) + "\"FLUX 1 2 3\""}},
      {"no crew add-on: no member is taken",
       "  UMMUCREW Capt-Ada_Vale-41-65-74\n",
       "--no-crew-addon ",
       {"3: " + std::string(kNotUnderstood) + "\"UMMUCREW Capt-Ada_Vale-41-65-74\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    box.WriteFile("scn/crew.scn",
                  std::string("BEGIN_SHIPS\nBase1:QOR\n") + c.crew + "END\n" + "END_SHIPS\n");
    box.WriteFile("s.qs", "load crew.scn\n");
    const QorsimResult r =
        RunQorsim(box, std::string("run scn/crew.scn ") + c.options + "--script s.qs");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> want;
    for (const char* file : {"scn/crew.scn:", "crew.scn:"}) {
      for (const std::string& w : c.warnings) want.push_back("warning: " + std::string(file) + w);
    }
    EXPECT_EQ(LinesStarting(r.err, "warning: "), want) << r.err;
  }
}

}  // namespace
