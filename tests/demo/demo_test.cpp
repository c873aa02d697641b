// The narrated demo: qorsim with no arguments tells the whole tour of the
// base, ends with a one-line summary and exit status 0, and needs nothing
// beside qorsim but its modules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "qorsim_process.h"

namespace {

namespace fs = std::filesystem;

// The text of the step that `marker` begins, up to the next step.
std::string StepAt(const std::string& out, const std::string& marker) {
  size_t at = out.find(marker);
  if (at == std::string::npos) return "";
  size_t end = out.find("\n   > ", at + marker.size());
  return out.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

TEST(Demo, NoArgumentsTellsTheTourAndEndsWithStatusZero) {
  Sandbox box;
  QorsimResult r = RunQorsim(box, "");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_EQ(r.err, "");
  EXPECT_LT(r.seconds, 30.0);

  // Each step names its key, shows the message line and what changed, as
  // the host sees it.
  struct Step {
    const char* begins;              // the step's first line
    std::vector<const char*> shows;  // lines of that step
  } steps[] = {
      {"> key K: hold fast",
       {"pad 1          holds Shuttle1 fast", "HUD row        \"1: Shuttle1\""}},
      {"> key D:", {"pad 1 doors    Closed 0% -> Open 100%"}},
      {"> key G: raise", {"nothing changes"}},  // refused: the hatch is shut
      {"> key O:", {"pad 1 hatch    Closed 0% -> Opening 50%"}},
      {"> key V:", {"camera         view 1 \"Pad#1\" at (-11.08, -12, 578.06)"}},
      {"> key S:", {"message        \"2 souls aboard ship Base1, 97 seats available\""}},
      {"> key E:",
       {"message        \"EVA OK - Bram Oakhill left the ship\"",
        "roster         Eng Bram Oakhill (27) is no longer aboard",
        "new vessel     UMmu_Eng-Bram_Oakhill (UMmu)"}},
      {"> key Esc:", {"message        \"Bram Oakhill EJECTED\""}},
      {"> key 9:", {"airlock        Airlock2 is the active airlock"}},
      // The key goes to the ship that has the focus, and the step says so.
      {"> key E to Shuttle3: send the selected member",
       {"message        \"Bram Oakhill transfers to Base1\"", "new vessel     UMmuTBase1 (UMmu)"}},
      {"> world replaced by demo-saved.scn",
       {"main door      Open 100% -> Closed 0%",
        "aboard         Capt Jory Penmark (41), Eng Bram Oakhill (27), as before"}},
  };
  for (const Step& s : steps) {
    std::string step = StepAt(r.out, s.begins);
    ASSERT_FALSE(step.empty()) << "no step " << s.begins << " in\n" << r.out;
    for (const char* line : s.shows) EXPECT_NE(step.find(line), std::string::npos) << step;
  }
  // The lift carries the held ship up, then down again.
  EXPECT_NE(r.out.find("pad 1 lift     Closed 0% -> Open 100%\n      Shuttle1       rises 17.28 m"),
            std::string::npos);
  // Bram walks back in after his EVA and after the eject; then he goes
  // across into Shuttle3, which takes him in, and Shuttle3 sends him back.
  size_t back = r.out.find("\"Eng \"Bram Oakhill\" aged 27 entered into our ship\"");
  ASSERT_NE(back, std::string::npos);
  EXPECT_NE(r.out.find("entered into our ship", back + 10), std::string::npos);
  size_t across = r.out.find("\"Transfer to docked ship Ok - Bram Oakhill transfered\"");
  ASSERT_NE(across, std::string::npos);
  size_t aboardShuttle3 = r.out.find("vessel gone    UMmuTShuttle3", across);
  ASSERT_NE(aboardShuttle3, std::string::npos);
  size_t home = r.out.find("roster         Eng Bram Oakhill (27) comes aboard", aboardShuttle3);
  ASSERT_NE(home, std::string::npos);
  EXPECT_NE(r.out.find("\"Eng \"Bram Oakhill\" aged 27 was transfered to our ship\"", home),
            std::string::npos);

  // The summary is the last line.
  std::string last = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
  EXPECT_EQ(last.compare(0, 10, "demo done:"), 0) << last;
  EXPECT_NE(last.find("exit status 0"), std::string::npos) << last;
  // Its working folder is gone.
  EXPECT_TRUE(fs::is_empty(box.Path("tmp")));
}

TEST(Demo, KeepLeavesTheWorkingFolderWithItsPicturesAndSavedScenario) {
  Sandbox box;
  QorsimResult r = RunQorsim(box, "demo --keep --picture end.svg");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(box.Path("tmp"))) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_NE(r.out.find("working folder kept: " + AsPrinted(kept[0].string())), std::string::npos);
  for (const char* file : {"lift-up.svg", "reloaded.svg", "demo-saved.scn", "demo.scn", "demo.qs"})
    EXPECT_TRUE(fs::is_regular_file(kept[0] / file)) << file;
  // The saved scenario has both members aboard the base, Bram back from
  // Shuttle3, and nobody on the way anywhere.
  std::string saved = box.ReadFile("tmp/" + kept[0].filename().string() + "/demo-saved.scn");
  EXPECT_NE(saved.find("UMMUCREW Capt-Jory_Penmark-41-65-74"), std::string::npos);
  const std::string bramLine = "UMMUCREW Eng-Bram_Oakhill-27-67-55";
  size_t bram = saved.find(bramLine);
  ASSERT_NE(bram, std::string::npos);
  EXPECT_LT(bram, saved.find("Shuttle3:Visitor"));
  EXPECT_EQ(saved.find("Bram_Oakhill", bram + bramLine.size()), std::string::npos);
  EXPECT_EQ(saved.find("UMMUTRANSFER"), std::string::npos);
  // The picture of the end is where the caller named it.
  std::string end = box.ReadFile("end.svg");
  EXPECT_NE(end.find("<svg "), std::string::npos);
  EXPECT_NE(end.find("Shuttle1, held on pad 1"), std::string::npos);
}

// The demo's files are inside qorsim: a copy of qorsim with only its modules
// and the crew add-on's files beside it, run from elsewhere, tells the same tour.
TEST(Demo, RunsFromACopyWithoutTheDemoFiles) {
  Sandbox box;
  fs::path install = box.Path("install");
  fs::create_directories(install);
  const fs::path qorsim = install / fs::path(QorsimPath()).filename();
  fs::copy_file(QorsimPath(), qorsim);
  fs::permissions(qorsim, fs::perms::owner_all, fs::perm_options::add);
  // Windows finds a program's libraries beside it: the host's, and the
  // orbiter.exe the shipped module imports from.
  if (QorsimIsWindows())
    for (const char* beside : {"qorhost.dll", "orbiter.exe"})
      fs::copy_file(QorsimBuild() / beside, install / beside);
  fs::copy(QorsimBuild() / "modules", install / "modules", fs::copy_options::recursive);
  fs::create_directories(install / "examples");
  fs::copy(fs::path(QOR_EXAMPLES_DIR) / "meshes", install / "examples" / "meshes",
           fs::copy_options::recursive);
  ASSERT_FALSE(fs::exists(install / "examples" / "demo"));
  QorsimResult r = RunQorsim(box, "", qorsim.string());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"Transfer to docked ship Ok - Bram Oakhill transfered\""),
            std::string::npos);
  // Without the sound add-on beside it the base runs silent.
  EXPECT_EQ(r.out.find("sound          PlayVesselWaveOBSound3"), std::string::npos);
}

// Told in a line, and where the usage is; not the usage itself.
TEST(Demo, BadDemoArgumentsAreAUsageError) {
  Sandbox box;
  struct Case {
    const char* args;
    const char* word;  // the one refused
  } cases[] = {
      {"demo --fast", "--fast"}, {"demo --picture end.png", "--picture"}, {"demo extra", "extra"}};
  for (const Case& c : cases) {
    QorsimResult r = RunQorsim(box, c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(r.err, "qorsim: demo takes --keep and --picture FILE.svg, not " +
                         std::string(c.word) + "\ntry 'qorsim --help'\n")
        << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

}  // namespace
