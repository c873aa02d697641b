// qorsim as a caller sees it: its exit status and where its messages point.
// Each test writes its scenario and script into its own sandbox and runs the
// built qorsim there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qorsim_process.h"

namespace {

namespace fs = std::filesystem;

using Result = QorsimResult;

// The run's temporary folders go into the sandbox's tmp/, so that a test can
// see what a run leaves behind.
Result Qorsim(const Sandbox& box, const std::string& args) { return RunQorsim(box, args); }

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A visiting ship alone: the runner's contract does not need the base.
const char kScenario[] =
    "BEGIN_SHIPS\n"
    "Ship1:Visitor\n"
    "END\n"
    "END_SHIPS\n";

TEST(Runner, BrokenScriptIsRefusedBeforeAnythingRuns) {
  struct Case {
    const char* script;
    int line;
    const char* says;
  } cases[] = {
      {"run 1\nfly 2\n", 2, "unknown line 'fly'"},
      {"# a comment\n\nexpect debug \"open\n", 3, "not closed"},
      {"run soon\n", 1, "'soon' is not a number"},
      {"frame\nkey F13\n", 2, "unknown key 'F13'"},
      {"expect anim Ship1 1\n", 1, "too few arguments"},
      {"expect vessel Ship1 Ship2\n", 1, "too many arguments"},
      {"expect record config\\UMmutmp.cfg age \"old\"\n", 1, "the age is an integer"},
      {"expect record config\\UMmutmp.cfg colour 3\n", 1, "unknown record field 'colour'"},
      {"expect debug \"a \\n b\"\n", 1, "unknown escape"},
      {"ground Ship1 maybe\n", 1, "'maybe' must be on or off"},
      {"expect hud 1 2 plain\n", 1, "must be a text in double quotes"},
      // Mended: integers beyond what the host takes wrapped round (port
      // 4294967296 docked port 0).
      {"run 1\ndock Ship1 4294967296 Ship1 0\n", 2, "from 0 to 2147483647"},
      {"dock Ship1 0 Ship1 -1\n", 1, "from 0 to 2147483647"},
      {"dock Ship1 99999999999999999999 Ship1 0\n", 1, "from 0 to 2147483647"},
      {"expect hud 4294967296 0 \"x\"\n", 1, "from -2147483648 to 2147483647"},
      {"expect hud 0 -2147483649 \"x\"\n", 1, "from -2147483648 to 2147483647"},
      {"expect hud 0 0 \"x\" 0x100000000\n", 1, "from 0 to 0xFFFFFFFF"},
      {"expect hud 0 0 \"x\" -1\n", 1, "from 0 to 0xFFFFFFFF"},
      {"expect anim Ship1 4294967297 0\n", 1, "from 1 to 2147483647"},
      {"expect beacon Ship1 0 on\n", 1, "from 1 to 2147483647"},
      {"expect key K 4294967296\n", 1, "from -2147483648 to 2147483647"},
      {"expect record config\\UMmutmp.cfg age 4294967296\n", 1, "from -2147483648 to 2147483647"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    box.WriteFile("scripts/s.qs", c.script);
    Result r = Qorsim(box, "run s.scn --script scripts/s.qs");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("scripts/s.qs:" + std::to_string(c.line) + ": "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST(Runner, BadScenarioIsAnErrorNamingTheFileAndLine) {
  struct Case {
    const char* scenario;
    int line;  // the line the message must name; 0: any line, the host chooses
  } cases[] = {
      {"BEGIN_SHIPS\nShip1:Visitor\nEND\nShip2:Nowhere\nEND\nEND_SHIPS\n", 4},  // unknown class
      {"BEGIN_SHIPS\nShip1:Visitor\n  RPOS 1 2 x\nEND\nEND_SHIPS\n", 3},        // bad number
      {"BEGIN_SHIPS\nShip1:Visitor\n  STATUS Landed\n", 0},                     // no END
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Sandbox box;
    box.WriteFile("scn/bad.scn", c.scenario);
    box.WriteFile("s.qs", "print vessels\n");
    Result r = Qorsim(box, "run scn/bad.scn --script s.qs");
    EXPECT_EQ(r.status, 2);
    // The file as the caller named it, then its line: "scn/bad.scn:4: ...".
    const std::string file = "scn/bad.scn:";
    ASSERT_EQ(r.err.rfind(file, 0), 0u) << r.err;
    size_t digits = r.err.find_first_not_of("0123456789", file.size());
    ASSERT_GT(digits, file.size()) << "no line named: " << r.err;
    EXPECT_EQ(r.err[digits], ':') << r.err;
    if (c.line) {
      EXPECT_EQ(std::stoi(r.err.substr(file.size())), c.line) << r.err;
    }
    EXPECT_EQ(r.out.find("vessels:"), std::string::npos) << "the script ran: " << r.out;
  }
}

// A block line that neither the vessel's module nor the host knows is told
// on standard error with its file and line; the run goes on. Lines that a
// module takes (the Visitor's CREWLOCK) and the host's own are not told.
TEST(Runner, LinesNobodyKnowsAreToldAndTheRunGoesOn) {
  Sandbox box;
  box.WriteFile("scn/odd.scn",
                "BEGIN_SHIPS\n"
                "Ship1:Visitor\n"
                "  STATUS Landed\n"
                "  CREWLOCK 1 -2 2 -1 1 3 5 4\n"
                "  FLUX 1 2 3\n"
                "END\n"
                "END_SHIPS\n");
  box.WriteFile("s.qs", "frame\nload odd.scn\n");
  Result r = Qorsim(box, "run scn/odd.scn --script s.qs");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("warning: scn/odd.scn:5: line not understood, ignored: \"FLUX 1 2 3\""),
            std::string::npos)
      << r.err;
  // Told once for the run's scenario, and again for the `load` line's.
  EXPECT_NE(r.err.find("warning: odd.scn:5: line not understood"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("CREWLOCK"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("STATUS"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("world replaced by odd.scn"), std::string::npos) << r.out;
}

// The regular files under `root`, as paths relative to it with '/'.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files.insert(e.path().lexically_relative(root).generic_string());
  return files;
}

// The sound add-on's variants the build made: the folders of its plugins/.
std::vector<std::string> BuiltVariants() {
  std::vector<std::string> variants;
  for (const auto& e : fs::directory_iterator(QorsimBuild() / "plugins"))
    if (fs::is_regular_file(e.path() / "OrbiterSound.dll"))
      variants.push_back(e.path().filename().string());
  std::sort(variants.begin(), variants.end());
  return variants;
}

// The files README.md names (in `quotes` or a link) that lie in the source
// tree, as it names them: the pages it points a reader at.
std::set<std::string> PagesTheReadmeNames() {
  const std::string readme = Contents(fs::path(QOR_SOURCE_DIR) / "README.md");
  const std::regex named("[`(]([A-Za-z0-9_./-]+\\.(md|svg))[`)]");
  std::set<std::string> pages;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), named);
       it != std::sregex_iterator(); ++it)
    if (fs::is_regular_file(fs::path(QOR_SOURCE_DIR) / (*it)[1].str())) pages.insert((*it)[1]);
  return pages;
}

// What an install holds under its prefix, as the install's folders were
// configured (bin/, lib/qorsim/, share/qorsim/, share/doc/qorsim/, share/man/
// by default): qorsim in bin/; its libraries, modules and sound add-on's
// variants in lib/qorsim/; every example; the README with every page it
// names, and the whole of docs/; the manual page.
std::set<std::string> FilesOfAnInstall() {
  const std::string bin = QOR_INSTALL_BINDIR "/", lib = QOR_INSTALL_PKGLIBDIR "/",
                    doc = QOR_INSTALL_DOCDIR "/";
  std::set<std::string> files = {bin + fs::path(QorsimPath()).filename().string()};
  if (QorsimIsWindows()) {
    files.insert(bin + "qorhost.dll");
  } else {
    files.insert(
        {lib + "libqorhost.so", lib + "libqorwin32.so", QOR_INSTALL_MANDIR "/man1/qorsim.1"});
  }
  for (const char* module : {"QOR", "UMmu", "Visitor"})
    files.insert(lib + "modules/" + module + ".dll");
  for (const std::string& variant : BuiltVariants())
    files.insert(lib + "plugins/" + variant + "/OrbiterSound.dll");
  for (const std::string& example : FilesUnder(QOR_EXAMPLES_DIR))
    files.insert(QOR_INSTALL_PKGDATADIR "/examples/" + example);
  files.insert({doc + "README.md", doc + "TESTING.md", doc + "BENCHMARKS.md"});
  for (const std::string& page : PagesTheReadmeNames()) files.insert(doc + page);
  for (const std::string& page : FilesUnder(fs::path(QOR_SOURCE_DIR) / "docs"))
    files.insert(doc + "docs/" + page);
  return files;
}

// An install holds those files, and nothing but its bin/, lib/ and share/
// at the top (a stray README.md or modules/ beside them is a fault).
void ExpectLaidOutAsAnInstall(const fs::path& root) {
  const std::set<std::string> has = FilesUnder(root);
  for (const std::string& file : FilesOfAnInstall()) EXPECT_EQ(has.count(file), 1u) << file;
  std::set<std::string> tops, allowed;
  for (const auto& e : fs::directory_iterator(root)) tops.insert(e.path().filename().string());
  for (const char* dir : {QOR_INSTALL_BINDIR, QOR_INSTALL_PKGLIBDIR, QOR_INSTALL_PKGDATADIR,
                          QOR_INSTALL_DOCDIR, QOR_INSTALL_MANDIR})
    allowed.insert(*fs::path(dir).begin());
  for (const std::string& top : tops) EXPECT_EQ(allowed.count(top), 1u) << "at the top: " << top;
}

// The rows of qorsim scenarios: each name with the path after its blanks.
using Row = std::pair<std::string, std::string>;
std::vector<Row> Listed(const std::string& out) {
  std::vector<Row> rows;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    const size_t gap = line.find(' ');
    const size_t path = line.find_first_not_of(' ', gap);
    rows.push_back({line.substr(0, gap), path == std::string::npos ? "" : line.substr(path)});
  }
  return rows;
}

// The demo's transcript but for the wall-clock time of its summary.
std::string Untimed(const std::string& out) {
  return std::regex_replace(out, std::regex(" in [0-9.]+ s; exit status"),
                            " in (time) s; exit status");
}

// Where two transcripts part: the first line that differs, in each.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream in_a(a), in_b(b);
  std::string line_a, line_b;
  for (int n = 1;; ++n) {
    const bool more_a = static_cast<bool>(std::getline(in_a, line_a));
    const bool more_b = static_cast<bool>(std::getline(in_b, line_b));
    if (!more_a && !more_b) return "the same";
    if (!more_a || !more_b || line_a != line_b)
      return "line " + std::to_string(n) + ": \"" + (more_a ? line_a : "(end)") + "\" against \"" +
             (more_b ? line_b : "(end)") + "\"";
  }
}

// cmake --install lays qorsim out under its prefix: qorsim in bin/, its
// libraries, modules and sound add-on in lib/qorsim/, the examples in
// share/qorsim/, the documentation and the manual page in share/doc/ and
// share/man/. Moved elsewhere, the tree still finds all of it: its demo tells
// the build tree's tour to the byte, sound and all; its bundled scenarios
// are found by name; the manual page is qorsim's --man.
TEST(Runner, AnInstalledTreeRunsWhereverItIsMoved) {
  Sandbox box;
  const std::string install = "'" QOR_CMAKE "' --install '" + QorsimBuild().string() +
                              "' --prefix '" + box.Path("installed") + "' >install.log 2>&1";
  ASSERT_EQ(std::system(("cd '" + box.Dir() + "' && " + install).c_str()), 0)
      << box.ReadFile("install.log");
  fs::rename(box.Path("installed"), box.Path("moved"));
  ExpectLaidOutAsAnInstall(box.Path("moved"));
  fs::create_directories(box.Path("tmp"));
  const std::string moved =
      box.Path("moved/" QOR_INSTALL_BINDIR "/" + fs::path(QorsimPath()).filename().string());
  const std::string qorsim = "cd '" + box.Dir() + "' && " + QorsimCommand(box.Path("tmp"), moved);
  ASSERT_EQ(std::system((qorsim + " --version >version.out 2>&1").c_str()), 0);
  EXPECT_EQ(Lines(box.ReadFile("version.out")), std::string("qorsim ") + QOR_VERSION + "\n");

  Result built = Qorsim(box, "");
  ASSERT_EQ(built.status, 0) << built.err;
  Result demo = RunQorsim(box, "", moved);
  EXPECT_EQ(demo.status, 0) << demo.err;
  EXPECT_TRUE(Untimed(demo.out) == Untimed(built.out))
      << "the installed demo against the built one, at " << FirstDifference(demo.out, built.out);
  EXPECT_EQ(demo.err, "");
  EXPECT_NE(demo.out.find("sound          PlayVesselWaveOBSound3"), std::string::npos);

  const fs::path scenarios = box.Path("moved/" QOR_INSTALL_PKGDATADIR "/examples/scenarios");
  Result listed = RunQorsim(box, "scenarios", moved);
  EXPECT_EQ(listed.status, 0) << listed.err;
  ASSERT_FALSE(Listed(listed.out).empty()) << listed.out;
  EXPECT_EQ(Listed(listed.out)[0], Row("base.scn", AsPrinted((scenarios / "base.scn").string())));
  Result run = RunQorsim(box, "run base.scn --sound full", moved);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("qorsim: " + AsPrinted((scenarios / "base.scn").string()) +
                              " in a fresh working folder: Base1 (QOR);",
                          0),
            0u)
      << run.out;
  EXPECT_NE(run.out.find(" sound calls while loading"), std::string::npos) << run.out;
  run = RunQorsim(box, "run base.scn --sound nosuch", moved);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("(the variants are full, "), std::string::npos) << run.err;

  if (QorsimIsWindows()) return;  // no manual page
  Result man = RunQorsim(box, "--man", moved);
  EXPECT_EQ(man.status, 0);
  const std::string page = "moved/" QOR_INSTALL_MANDIR "/man1/qorsim.1";
  EXPECT_EQ(box.ReadFile(page), man.out);
  EXPECT_NE(man.out.find("\n.SH SYNOPSIS\n"), std::string::npos) << man.out;
  // groff finds nothing amiss in it, warnings and all, where it is at hand.
  if (ToolPresent("groff -v")) {
    const std::string groff =
        "cd '" + box.Dir() + "' && groff -man -ww -z '" + page + "' 2>groff.err";
    EXPECT_EQ(std::system(groff.c_str()), 0);
    EXPECT_EQ(box.ReadFile("groff.err"), "");
  }
}

// The archive CPack makes holds that same tree under its top folder, and
// the tree it unpacks to runs.
TEST(Runner, ThePackageHoldsTheInstallWithItsDocumentation) {
  Sandbox box;
  const std::string pack = "cd '" + box.Dir() + "' && '" QOR_CPACK "' -G TGZ --config '" +
                           (QorsimBuild() / "CPackConfig.cmake").string() + "' -B '" +
                           box.Path("package") + "' >cpack.log 2>&1";
  ASSERT_EQ(std::system(pack.c_str()), 0) << box.ReadFile("cpack.log");
  std::vector<fs::path> archives;
  for (const auto& e : fs::directory_iterator(box.Path("package")))
    if (e.path().string().size() > 7 &&
        e.path().string().compare(e.path().string().size() - 7, 7, ".tar.gz") == 0)
      archives.push_back(e.path());
  ASSERT_EQ(archives.size(), 1u) << box.ReadFile("cpack.log");
  fs::create_directories(box.Path("unpacked"));
  const std::string unpack =
      "tar -xzf '" + archives[0].string() + "' -C '" + box.Path("unpacked") + "'";
  ASSERT_EQ(std::system(unpack.c_str()), 0);
  const std::string top = archives[0].filename().string().substr(
      0, archives[0].filename().string().size() - 7);  // qorsim-VERSION-SYSTEM
  EXPECT_EQ(top.rfind(std::string("qorsim-") + QOR_VERSION + "-", 0), 0u) << top;
  ExpectLaidOutAsAnInstall(box.Path("unpacked/" + top));
  const std::string qorsim = box.Path("unpacked/" + top + "/" QOR_INSTALL_BINDIR "/" +
                                      fs::path(QorsimPath()).filename().string());
  Result listed = RunQorsim(box, "scenarios", qorsim);
  EXPECT_EQ(listed.status, 0) << listed.err;
  ASSERT_FALSE(Listed(listed.out).empty()) << listed.out;
  EXPECT_EQ(Listed(listed.out)[0].first, "base.scn");
}

// A scenario named by a bare name that the caller's folder lacks is the
// bundled one of that name; the caller's own file comes first, and a path
// is only ever the caller's.
TEST(Runner, BundledScenariosAreFoundByTheirName) {
  const std::string bundled = (QorsimBuild() / "examples" / "scenarios").string();
  struct Case {
    const char* args;
    const char* own;  // a file of the caller's, holding kScenario, or null
    int status;
    std::string out, err;  // how each begins
  } cases[] = {
      {"run base.scn", nullptr, 0,
       "qorsim: " + AsPrinted(bundled + "/base.scn") +
           " in a fresh working folder: Base1 (QOR); focus Base1",
       ""},
      {"run visitors.scn", nullptr, 0,
       "qorsim: " + AsPrinted(bundled + "/visitors.scn") +
           " in a fresh working folder: Base1 (QOR), Shuttle1 (Visitor), Shuttle3 (Visitor);",
       ""},
      {"run base.scn", "base.scn", 0, "qorsim: base.scn in a fresh working folder: Ship1 (Visitor)",
       ""},
      {"run ./base.scn", nullptr, 2, "", "qorsim: ./base.scn: no such file\n"},
      {"run d/base.scn", nullptr, 2, "", "qorsim: d/base.scn: no such file\n"},
      {"run nosuch.scn", nullptr, 2, "", "qorsim: nosuch.scn: no such file\n"},
      {"run base", nullptr, 2, "", "qorsim: base: no such file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Sandbox box;
    if (c.own) box.WriteFile(c.own, kScenario);
    ASSERT_FALSE(box.Exists("base.scn") && !c.own);
    Result r = Qorsim(box, c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(r.err, c.err);
  }
}

// qorsim scenarios lists every bundled scenario, by name, with where it
// lies; each runs by its name.
TEST(Runner, ScenariosListsTheBundledOnes) {
  Sandbox box;
  Result r = Qorsim(box, "scenarios");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::pair<std::string, std::string>> expected;
  for (const std::string& file : FilesUnder(QorsimBuild() / "examples" / "scenarios"))
    expected.push_back(
        Row(file, AsPrinted((QorsimBuild() / "examples" / "scenarios" / file).string())));
  EXPECT_EQ(Listed(r.out), expected) << r.out;
  ASSERT_GE(expected.size(), 4u);
  for (const auto& row : Listed(r.out)) {
    SCOPED_TRACE(row.first);
    EXPECT_EQ(Qorsim(box, "run " + row.first).status, 0);
  }

  // A copy of qorsim with its modules but no examples has none to list.
  fs::create_directories(box.Path("alone/modules"));
  const fs::path alone = box.Path("alone") / fs::path(QorsimPath()).filename();
  fs::copy_file(QorsimPath(), alone);
  if (QorsimIsWindows())
    fs::copy_file(QorsimBuild() / "qorhost.dll", box.Path("alone/qorhost.dll"));
  r = RunQorsim(box, "scenarios", alone.string());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "qorsim: no bundled scenarios: no folder " +
                       AsPrinted(box.Path("alone/examples/scenarios")) + "\n");
  EXPECT_EQ(r.out, "");
}

// A qorsim with neither a build tree's files beside it nor an install's
// around it says where it looked for them.
TEST(Runner, ACopyWithoutItsFilesSaysWhereItLooked) {
  Sandbox box;
  box.WriteFile("s.scn", kScenario);
  fs::create_directories(box.Path("lone/" QOR_INSTALL_BINDIR));
  const fs::path lone = box.Path("lone/" QOR_INSTALL_BINDIR) / fs::path(QorsimPath()).filename();
  fs::copy_file(QorsimPath(), lone);
  if (QorsimIsWindows())
    fs::copy_file(QorsimBuild() / "qorhost.dll", lone.parent_path() / "qorhost.dll");
  const fs::path bin = lone.parent_path(), prefix = box.Path("lone");
  Result r = RunQorsim(box, "run s.scn", lone.string());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "qorsim: the modules and examples are neither beside qorsim (" +
                       AsPrinted((bin / "modules").string()) + ", " +
                       AsPrinted((bin / "examples").string()) + ") nor installed with it (" +
                       AsPrinted((prefix / QOR_INSTALL_PKGLIBDIR / "modules").string()) + ", " +
                       AsPrinted((prefix / QOR_INSTALL_PKGDATADIR / "examples").string()) + ")\n");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::is_empty(box.Path("tmp")));
}

// A variant that is not there is told with the variants that are.
TEST(Runner, AnUnknownSoundVariantIsToldWithTheVariantsThereAre) {
  std::string variants;
  for (const std::string& v : BuiltVariants()) variants += (variants.empty() ? "" : ", ") + v;
  ASSERT_NE(variants.find("full, "), std::string::npos) << variants;
  for (const char* variant : {"nosuch", "ful"}) {
    SCOPED_TRACE(variant);
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    Result r = Qorsim(box, std::string("run s.scn --sound ") + variant);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "qorsim: no sound add-on variant '" + std::string(variant) +
                         "' (the variants are " + variants + ")\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST(Runner, FailedExpectationStopsWithStatusOneAndSaysWhatWasSeen) {
  Sandbox box;
  box.WriteFile("s.scn", kScenario);
  box.WriteFile("s.qs",
                "expect mass Ship1 10000\n"
                "# the visitor weighs 10 t\n"
                "expect mass Ship1 9999.5\n"
                "save after.scn\n");
  Result r = Qorsim(box, "run s.scn --script s.qs");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("s.qs:3: expectation failed: expect mass Ship1 9999.5"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("is 10000 kg"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("   1  expect mass Ship1 10000  =>  ok"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("after.scn"), std::string::npos) << "ran past the failure: " << r.out;
}

TEST(Runner, ErrorWhileRunningNamesTheLine) {
  Sandbox box;
  box.WriteFile("s.scn", kScenario);
  box.WriteFile("s.qs", "run 0.1\nfocus Nobody\nrun 1\n");
  Result r = Qorsim(box, "run s.scn --script s.qs");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("s.qs:2: no vessel named \"Nobody\""), std::string::npos) << r.err;
}

TEST(Runner, ScriptFilesLieInTheWorkingFolderWhichGoesAwayUnlessKept) {
  Sandbox box;
  box.WriteFile("s.scn", kScenario);
  box.WriteFile("s.qs",
                "expect file s.scn\n"  // the scenario was brought in
                "expect nofile out.scn\n"
                "save out.scn\n"
                "expect file out.scn\n"
                "expect line out.scn \"Ship1:Visitor\"\n"
                "load out.scn\n"
                "expect vessel Ship1\n");
  Result r = Qorsim(box, "run s.scn --script s.qs --keep");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_FALSE(box.Exists("out.scn")) << "saved beside the caller";

  const std::string marker = "working folder ";
  size_t at = r.out.find(marker);
  ASSERT_NE(at, std::string::npos) << r.out;
  std::string kept = r.out.substr(at + marker.size());
  kept = FromPrinted(kept.substr(0, kept.find(' ')));
  EXPECT_EQ(fs::path(kept).parent_path(), fs::path(box.Path("tmp"))) << kept;
  EXPECT_TRUE(fs::exists(fs::path(kept) / "out.scn")) << kept;
  EXPECT_TRUE(fs::exists(fs::path(kept) / "modules" / "Visitor.dll")) << kept;
  fs::remove_all(kept);

  // Without --keep nothing of the run is left behind.
  r = Qorsim(box, "run s.scn --script s.qs");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_empty(box.Path("tmp")));
}

// A line qorsim cannot read is told in one line, then where the usage is;
// the usage itself is not poured out.
TEST(Runner, UsageErrorsGiveStatusTwo) {
  // No arguments at all is the demo (tests/demo), not a usage error.
  struct Case {
    const char* args;
    bool unread;  // the command line itself was wrong
  } cases[] = {
      {"fly s.scn", true},
      {"run", true},
      {"run s.scn --step 0", true},
      {"run s.scn --step", true},
      {"run s.scn --hud-font 16", true},
      {"run s.scn --bogus", true},
      {"run s.scn other.scn", true},
      {"--version extra", true},
      {"--help extra", true},
      {"scenarios extra", true},
      {"run s.scn --sound nosuchvariant", false},
      {"run missing.scn", false},
      {"run s.scn --script missing.qs", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    Result r = Qorsim(box, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.find("usage:"), std::string::npos) << r.err;
    const std::string pointer = "\ntry 'qorsim --help'\n";
    if (c.unread) {
      EXPECT_EQ(r.err.rfind("qorsim: ", 0), 0u) << r.err;
      ASSERT_GT(r.err.size(), pointer.size());
      EXPECT_EQ(r.err.substr(r.err.size() - pointer.size()), pointer) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    } else {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
}

// Without a place for its working folder the run is refused, not crashed.
TEST(Runner, MissingTemporaryFolderIsAnError) {
  Sandbox box;
  box.WriteFile("s.scn", kScenario);
  std::string command = "cd '" + box.Dir() + "' && " + QorsimCommand(box.Path("no/such/folder")) +
                        " run s.scn >qorsim.out 2>qorsim.err </dev/null";
  int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  EXPECT_NE(box.ReadFile("qorsim.err").find("qorsim:"), std::string::npos);
}

// The largest values of each integer kind are taken, and reach the host as
// they were written.
TEST(Runner, IntegersAtTheEndsOfTheirRangesRun) {
  Sandbox box;
  box.WriteFile("s.scn", kScenario);
  box.WriteFile("s.qs", "expect hud 2147483647 -2147483648 \"x\" 0xFFFFFFFF\n");
  Result r = Qorsim(box, "run s.scn --script s.qs");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("at (2147483647, -2147483648), expected \"x\" in 0xFFFFFFFF"),
            std::string::npos)
      << r.err;
}

// Mended: "save modules/QOR.dll" truncated and rewrote the module the process
// had loaded, and qorsim died of SIGBUS. Every file the run depends on is
// refused, however the path names it; the save is an error of the script.
// Mended: the host's folder is a Windows one, blind to letter case, trailing
// dots and blanks and stream suffixes, yet such spellings were taken.
TEST(Runner, SaveAndPictureRefuseTheFilesTheRunDependsOn) {
  struct Case {
    const char* scenario;  // as the caller names it
    const char* line;
    const char* says;
  } cases[] = {
      {"s.scn", "save modules/Visitor.dll", "a class module of the run"},
      {"s.scn", "save ./modules/../modules/Visitor.dll", "a class module of the run"},
      {"s.scn", "save modules\\Visitor.dll", "a class module of the run"},
      {"s.scn", "save modules/Visitor.DLL", "a class module of the run"},
      {"s.scn", "save modules/NotYetLoaded.dll", "a class module of the run"},
      {"s.scn", "save OrbiterSound.dll", "the sound add-on of the run"},
      {"s.scn", "save meshes/UMmu/ver.dtf", "a crew add-on file"},
      {"s.scn", "save config/../s.scn", "the scenario of the run"},
      {"s.scn", "save s.qs", "the script being run"},
      {"view.svg", "picture view.svg", "the scenario of the run"},
      // Other spellings of the same files.
      {"s.scn", "save MODULES/Visitor.dll", "a class module of the run"},
      {"s.scn", "save Modules\\NotYetLoaded.Dll", "a class module of the run"},
      {"s.scn", "save orbitersound.DLL", "the sound add-on of the run"},
      {"s.scn", "save meshes/UMmu/VER.DTF", "a crew add-on file"},
      {"s.scn", "save MESHES\\ummu\\Ver.dtf", "a crew add-on file"},
      {"s.scn", "save S.SCN", "the scenario of the run"},
      {"s.scn", "save \"s.scn.\"", "the scenario of the run"},
      {"s.scn", "save \"s.scn \"", "the scenario of the run"},
      {"s.scn", "save s.scn::$DATA", "the scenario of the run"},
      {"s.scn", "save S.Qs", "the script being run"},
      {"view.svg", "picture VIEW.svg", "the scenario of the run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Sandbox box;
    box.WriteFile(c.scenario, kScenario);
    box.WriteFile("scripts/s.qs", std::string("run 0.1\n") + c.line + "\nrun 0.1\n");
    Result r = Qorsim(
        box, std::string("run ") + c.scenario + " --script scripts/s.qs --sound full --keep");
    EXPECT_EQ(r.status, 2) << r.out << r.err;
    EXPECT_EQ(r.err.rfind("scripts/s.qs:2: cannot ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;

    const std::string marker = "working folder ";
    const size_t at = r.out.find(marker);
    ASSERT_NE(at, std::string::npos) << r.out;
    std::string kept = r.out.substr(at + marker.size());
    kept = FromPrinted(kept.substr(0, kept.find(' ')));
    EXPECT_EQ(Contents(fs::path(kept) / "modules" / "Visitor.dll"),
              Contents(QorsimBuild() / "modules" / "Visitor.dll"))
        << "the module file changed";
    EXPECT_EQ(Contents(fs::path(kept) / c.scenario), kScenario);
    fs::remove_all(kept);
  }
}

// Names near those of the files the run depends on are other files.
TEST(Runner, NamesBesideTheFilesTheRunDependsOnAreWritten) {
  const char* lines[] = {"save s.scn.bak", "save modules.dll", "save modules/Visitor.scn",
                         "save meshes/UMmu/ver.dtf.scn", "save OrbiterSound.dll.scn"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    box.WriteFile("s.qs", std::string(line) + "\n");
    Result r = Qorsim(box, "run s.scn --script s.qs --sound full");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
  }
}

// Mended: a scenario or script named OrbiterSound.dll was copied into the
// working folder under that name, over the sound add-on, and the host loaded
// it as a library. It is refused, in every spelling of the name.
TEST(Runner, AFileOfTheRunNamedAsTheSoundAddOnIsRefused) {
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"run OrbiterSound.dll",
       "qorsim: OrbiterSound.dll: cannot bring the scenario of the run into the working folder "
       "as OrbiterSound.dll: the host would load it as the sound add-on\n"},
      {"run d/orbitersound.DLL --sound full",
       "qorsim: d/orbitersound.DLL: cannot bring the scenario of the run into the working "
       "folder as orbitersound.DLL: the host would load it as the sound add-on\n"},
      {"run 'd/OrbiterSound.dll.'",
       "qorsim: d/OrbiterSound.dll.: cannot bring the scenario of the run into the working "
       "folder as OrbiterSound.dll.: the host would load it as the sound add-on\n"},
      {"run s.scn --script d/ORBITERSOUND.DLL",
       "qorsim: d/ORBITERSOUND.DLL: cannot bring the script being run into the working "
       "folder as ORBITERSOUND.DLL: the host would load it as the sound add-on\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Sandbox box;
    for (const char* scenario :
         {"s.scn", "OrbiterSound.dll", "d/orbitersound.DLL", "d/OrbiterSound.dll."})
      box.WriteFile(scenario, kScenario);
    box.WriteFile("d/ORBITERSOUND.DLL", "run 0.1\n");
    Result r = Qorsim(box, c.args);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(r.err, c.says);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fs::is_empty(box.Path("tmp")));
  }
}

// Mended: a script named as the scenario in another letter case was taken;
// in the host's Windows folder it is the same file, and one replaced the other.
TEST(Runner, AScriptNamedAsTheScenarioInAnyLetterCaseIsRefused) {
  for (const char* script : {"d/s.scn", "d/S.SCN"}) {
    SCOPED_TRACE(script);
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    box.WriteFile(script, "run 0.1\n");
    Result r = Qorsim(box, std::string("run s.scn --script ") + script);
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.err.find("the scenario and the script have the same file name"), std::string::npos)
        << r.err;
  }
}

// Mended: a name that a saved scenario gives back as another name, or not
// at all, was taken; the save then loaded a different world or none.
TEST(Runner, SpawnRefusesANameItsSavedScenarioWouldNotKeep) {
  struct Case {
    const char* name;
    const char* says;
  } cases[] = {
      {"\" Base1\"", "begins with a blank"},
      {"\"Base1 \"", "ends with a blank"},
      {"\"  \"", "begins with a blank"},
      {"\";x\"", "begins with ';'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    box.WriteFile("s.qs", std::string("spawn Visitor ") + c.name + " Ship1 0 0 0\nsave x.scn\n");
    Result r = Qorsim(box, "run s.scn --script s.qs");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(
        r.err.rfind(std::string("s.qs:1: cannot create ") + c.name + " of class Visitor: ", 0), 0u)
        << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// Mended: a vessel flown beyond the largest number was saved at "inf", which
// the host's reader refuses. It is saved at the largest number of its sign,
// the transcript says so, and the save loads again.
TEST(Runner, AVesselBeyondTheLargestNumberIsSavedSoThatItLoadsAgain) {
  Sandbox box;
  box.WriteFile("s.scn",
                "BEGIN_SHIPS\nFar:Visitor\n  STATUS Free\n  RVEL 1e308 0 -1e308\nEND\n"
                "Near:Visitor\nEND\nEND_SHIPS\n");
  box.WriteFile("s.qs",
                "frame 2\n"
                "save far.scn\n"
                "load far.scn\n"
                "expect line far.scn \"RPOS 1.7976931348623157e+308 0 -1.7976931348623157e+308\"\n"
                "place Near Far 1e308 0 0\n"
                "save far.scn\n"
                "load far.scn\n"
                "expect vessel Near\n");
  Result r = Qorsim(box, "run s.scn --script s.qs");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("   2  save far.scn  =>  scenario saved to far.scn; Far: RPOS inf 0 -inf "
                       "saved as 1.7976931348623157e+308 0 -1.7976931348623157e+308"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("   7  load far.scn  =>  world replaced by far.scn: Far, Near"),
            std::string::npos)
      << r.out;
}

// Mended: "print record config" (a folder) ended qorsim with a C++ library
// message and no line; "expect line" on a folder said it held no such line.
// A path that names no readable file is an error of the line that names it;
// a missing file fails the expectations that look for one, as before.
TEST(Runner, FileLinesThatCannotReadTheFileNameTheLine) {
  const std::string tooLong(300, 'a');
  struct Case {
    std::string line;
    int status;
    std::string says;
  } cases[] = {
      {"print record config", 2, "\"config\" is a folder, not a file"},
      {"expect record config age 1", 2, "\"config\" is a folder, not a file"},
      {"expect line config \"x\"", 2, "\"config\" is a folder, not a file"},
      {"expect file config", 2, "\"config\" is a folder, not a file"},
      {"expect nofile config", 2, "\"config\" is a folder, not a file"},
      {"load config", 2, "\"config\" is a folder, not a file"},
      {"print record missing.cfg", 2, "no file \"missing.cfg\" in the working folder"},
      {"expect record missing.cfg age 1", 1, "missing.cfg: no such file"},
      {"expect line missing.txt \"x\"", 1, "there is no file missing.txt"},
      {"expect file " + tooLong, 2, "cannot look at \"" + tooLong + "\": "},
      {"expect nofile " + tooLong, 2, "cannot look at"},
      {"expect line " + tooLong + " \"x\"", 2, "cannot look at"},
      {"print record " + tooLong, 2, "cannot look at"},
      {"load " + tooLong, 2, "cannot look at"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    box.WriteFile("s.qs", "run 0.1\n" + c.line + "\n");
    Result r = Qorsim(box, "run s.scn --script s.qs");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err.rfind("s.qs:2: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// Ctrl+C, SIGTERM and SIGHUP in the middle of a long run end qorsim as the
// signal does, and take the working folder with them unless it is kept.
TEST(Runner, TerminationSignalsRemoveTheWorkingFolder) {
  if (QorsimIsWindows()) GTEST_SKIP() << "Windows has no POSIX signals to send";
  struct Case {
    int signal;
    bool keep;
  } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGTERM, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.keep ? " --keep" : ""));
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    // Each line is the most frames a line may run: minutes in all.
    box.WriteFile("s.qs", "run 100000\nrun 100000\nrun 100000\nrun 100000\nrun 100000\n");
    fs::create_directories(box.Path("tmp"));
    const std::string out = box.Path("qorsim.out");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (chdir(box.Dir().c_str()) != 0) _exit(100);
      setenv("TMPDIR", box.Path("tmp").c_str(), 1);
      if (!freopen(out.c_str(), "w", stdout)) _exit(101);
      if (!freopen("/dev/null", "r", stdin)) _exit(102);
      execl(QorsimPath().c_str(), QorsimPath().c_str(), "run", "s.scn", "--script", "s.qs",
            "--step", "0.001", c.keep ? "--keep" : nullptr, nullptr);
      _exit(103);
    }
    // The run is under way once the transcript has begun.
    bool started = false;
    for (int i = 0; i < 200 && !started; ++i) {
      started = box.ReadFile("qorsim.out").find("fresh working folder") != std::string::npos;
      if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(started) << box.ReadFile("qorsim.out");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::is_empty(box.Path("tmp")));
    kill(pid, c.signal);
    int raw = 0;
    ASSERT_EQ(waitpid(pid, &raw, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(raw)) << "exit status " << WEXITSTATUS(raw);
    EXPECT_EQ(WTERMSIG(raw), c.signal);
    EXPECT_EQ(fs::is_empty(box.Path("tmp")), !c.keep);
    EXPECT_EQ(box.ReadFile("qorsim.out").find("end of s.qs"), std::string::npos);
  }
}

// Mended: only the first bad line was told, so each mistake cost a run.
TEST(Runner, EveryBadLineOfAScriptIsToldInOnePass) {
  Sandbox box;
  box.WriteFile("s.scn", kScenario);
  box.WriteFile("s.qs", "run 1\nfly 2\nexpect vessel Ship1\nrun soon\n\nkey F13\n");
  Result r = Qorsim(box, "run s.scn --script s.qs");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "s.qs:2: unknown line 'fly'\n"
            "s.qs:4: 'soon' is not a number (expected: run SECONDS)\n"
            "s.qs:6: unknown key 'F13' (Esc, a digit, a letter or 0xNN, with ctrl+, shift+ or "
            "alt+) (expected: key NAME)\n");
  EXPECT_EQ(r.out, "");
}

// A script saved by an editor that marks UTF-8 runs; a control character
// (a stray tab, a byte pasted in) is shown as \xNN wherever the line is.
TEST(Runner, ByteOrderMarkIsSkippedAndControlCharactersAreShown) {
  struct Case {
    const char* script;
    int status;
    const char* out;  // in the transcript
    const char* err;  // on standard error
  } cases[] = {
      {"\xEF\xBB\xBF"
       "expect vessel Ship1\n",
       0, "   1  expect vessel Ship1  =>  ok", ""},
      {"expect nofile \"a\tb\"\n", 0, "   1  expect nofile \"a\\x09b\"  =>  ok", ""},
      {"expect debug \"x\x01\"\n", 1, "FAILED: the debug line is \"\", expected \"x\\x01\"",
       "s.qs:1: expectation failed: expect debug \"x\\x01\"\n"},
      {"run 1\nfl\x7fy\n", 2, "", "s.qs:2: unknown line 'fl\\x7Fy'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    box.WriteFile("s.qs", c.script);
    Result r = Qorsim(box, "run s.scn --script s.qs");
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err) << r.err;
  }
}

// The base's message reaches the host's debug line in the frame after the
// key; a check in between is told so, and only when a frame would mend it.
TEST(Runner, ExpectDebugRightAfterAKeySaysAFrameIsMissing) {
  const std::string hint = "the message reaches the debug line at the next frame";
  struct Case {
    const char* expected;
    bool hinted;
  } cases[] = {
      {"2 souls aboard ship Base1, 97 seats available", true},
      {"3 souls aboard ship Base1, 96 seats available", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Sandbox box;
    box.WriteFile("s.qs", std::string("key S\nexpect debug \"") + c.expected + "\"\n");
    Result r = Qorsim(box, "run demo/demo.scn --script s.qs");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("the debug line is \"\""), std::string::npos) << r.err;
    // It looks ahead in a forked copy of the process; Windows has no fork.
    EXPECT_EQ(r.err.find(hint) != std::string::npos, c.hinted && !QorsimIsWindows()) << r.err;
    // The look ahead leaves nothing behind.
    EXPECT_TRUE(fs::is_empty(box.Path("tmp")));
  }
  // With the frame the check holds.
  Sandbox box;
  box.WriteFile("s.qs",
                "key S\nframe 0\nexpect debug \"2 souls aboard ship Base1, 97 seats available\"\n");
  EXPECT_EQ(Qorsim(box, "run demo/demo.scn --script s.qs").status, 0);
}

// A part of the base named stands for its animation number: the pad 1 doors,
// its hatch, Airlock1 and the main door opened, every other part shut.
TEST(Runner, PartsOfTheBaseAreNamedBesideTheirAnimationNumbers) {
  struct Case {
    const char* part;
    int number;
    int open;
  } cases[] = {
      {"pad1.lift", 1, 0},      {"pad5.lift", 5, 0},         {"pad1.doors", 6, 1},
      {"pad1.doors.b", 7, 1},   {"pad2.doors", 8, 0},        {"pad5.doors.b", 15, 0},
      {"pad1.hatch", 16, 1},    {"pad1.hatch.b", 17, 1},     {"pad2.hatch", 18, 0},
      {"airlock1.door", 26, 1}, {"airlock2.door", 27, 0},    {"airlock5.door", 30, 0},
      {"main.door", 31, 1},     {"main.door.stage1", 32, 1}, {"main.door.left", 33, 1},
  };
  std::string script = "key D\nkey A\nkey N\nrun 5\nkey O\nrun 30\nprint anims Base1\n";
  for (const Case& c : cases)
    script += "expect anim Base1 " + std::string(c.part) + " " + std::to_string(c.open) + "\n";
  Sandbox box;
  box.WriteFile("s.qs", script);
  Result r = Qorsim(box, "run demo/demo.scn --script s.qs");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const std::string n = std::to_string(c.number), v = std::to_string(c.open);
    EXPECT_NE(r.out.find("\n        animation " + n + " " + c.part + ": " + v + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(std::string(c.part) + " (" + n + ") at " + v), std::string::npos);
  }

  // A failure names the part and its number; an unknown name or a part of a
  // base asked of another vessel are errors of the script.
  struct Bad {
    const char* line;
    int status;
    const char* says;
  } bad[] = {
      {"expect anim Base1 pad1.lift 1", 1, "animation pad1.lift (1) of Base1 stands at 0"},
      {"expect anim Base1 pad6.lift 1", 2, "'pad6.lift' is neither an animation number nor"},
      {"expect anim Shuttle1 main.door 0", 2, "main.door is a part of a base (class QOR)"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.line);
    Sandbox box2;
    box2.WriteFile("s.qs", std::string(b.line) + "\n");
    Result r2 = Qorsim(box2, "run demo/demo.scn --script s.qs");
    EXPECT_EQ(r2.status, b.status);
    EXPECT_NE(r2.err.find(b.says), std::string::npos) << r2.err;
  }
}

// The roster as the host would save it, before and after an EVA.
TEST(Runner, CrewLinesAreCheckedAsTheVesselSavesThem) {
  Sandbox box;
  box.WriteFile("s.qs",
                "print crew Base1\n"
                "expect crew Base1 Capt-Jory_Penmark-41-65-74 Eng-Bram_Oakhill-27-67-55\n"
                "expect crew Shuttle3\n"
                "key A\nrun 4.02\nkey 1\nkey E\nframe\n"
                "expect crew Base1 Capt-Jory_Penmark-41-65-74\n"
                "expect crew Base1 Capt-Jory_Penmark-41-65-74 Eng-Bram_Oakhill-27-67-55\n");
  Result r = Qorsim(box, "run demo/demo.scn --script s.qs");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("2 aboard Base1 as its saved UMMUCREW lines give them:\n"
                       "        Capt-Jory_Penmark-41-65-74  (Capt Jory Penmark, aged 41, pulse 65, "
                       "74 kg)\n"
                       "        Eng-Bram_Oakhill-27-67-55  (Eng Bram Oakhill, aged 27, pulse 67, "
                       "55 kg)\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("   3  expect crew Shuttle3  =>  ok, crew nobody"), std::string::npos);
  EXPECT_NE(r.out.find("   9  expect crew Base1 Capt-Jory_Penmark-41-65-74  =>  ok"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.err.find("s.qs:10: expectation failed"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Base1 saves the crew Capt-Jory_Penmark-41-65-74, expected "
                       "Capt-Jory_Penmark-41-65-74 Eng-Bram_Oakhill-27-67-55"),
            std::string::npos)
      << r.err;
}

// The files a script saves and draws go with the working folder; the run
// says so, and --out copies each beside the caller as it is written.
TEST(Runner, SavedFilesAndPicturesSayWhereTheyWent) {
  struct Case {
    const char* options;
    bool copied;  // into out/ beside the caller
    bool told;    // standard error says they go with the folder
  } cases[] = {
      {"", false, true},
      {"--out out", true, false},
      {"--keep", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Sandbox box;
    box.WriteFile("s.scn", kScenario);
    // a.scn twice: the second copy replaces the first.
    box.WriteFile("s.qs", "save a.scn\npicture p.svg\nsave config/b.scn\nsave a.scn\n");
    Result r = Qorsim(box, std::string("run s.scn --script s.qs ") + c.options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(box.Exists("out/a.scn"), c.copied);
    EXPECT_EQ(box.Exists("out/config/b.scn"), c.copied);
    EXPECT_EQ(box.Exists("out/p.svg"), c.copied);
    if (c.copied) {
      EXPECT_NE(box.ReadFile("out/a.scn").find("Ship1:Visitor"), std::string::npos);
      EXPECT_NE(box.ReadFile("out/p.svg").find("<svg"), std::string::npos);
      EXPECT_NE(r.out.find("   3  save config/b.scn  =>  scenario saved to config/b.scn; copied "
                           "to out/config/b.scn\n"),
                std::string::npos)
          << r.out;
    }
    EXPECT_EQ(
        r.err.find("qorsim: the files the script wrote (a.scn, p.svg, config/b.scn) go "
                   "with the working folder; --out DIR copies them there") != std::string::npos,
        c.told)
        << r.err;
    EXPECT_FALSE(box.Exists("a.scn"));
  }
}

TEST(Runner, VersionIsTold) {
  Sandbox box;
  Result r = Qorsim(box, "--version");
  EXPECT_EQ(r.status, 0);
#ifdef QOR_VERSION
  EXPECT_EQ(r.out, "qorsim " QOR_VERSION "\n");
#else
  EXPECT_TRUE(std::regex_match(r.out, std::regex("qorsim [0-9]+\\.[0-9]+\\.[0-9]+\\S*\n")))
      << r.out;
#endif
  EXPECT_EQ(r.err, "");
  EXPECT_NE(Qorsim(box, "--help").out.find("qorsim --version"), std::string::npos);
}

}  // namespace
