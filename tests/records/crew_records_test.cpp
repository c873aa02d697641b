// The base's crew in the scenario: "UMMUCREW" lines written on save and read
// back on load, seen through the host's scenario files and vessel masses.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "make_vessel.h"
#include "sandbox.h"
#include "world.h"

namespace {

// The mass of the base with nobody aboard. The tests add the last field of each crew record to it,
// which is the member's weight in kilograms.
constexpr double kEmptyBase = 1.5e12;
// Neighbouring doubles near 1.5e12 lie about 0.00024 apart, so this leaves room for some four
// steps of rounding.
constexpr double kMassTolerance = 1e-3;  // far below one kilogram, above the rounding at 1.5e12

sim::World& W() { return sim::World::Get(); }

// An empty list is a case of its own: the base then keeps the crew it sets up itself, while a
// single line of any kind, even "STATUS Landed", starts it with an empty roster.
OBJHANDLE MakeBase(const std::string& name, const std::vector<std::string>& lines) {
  return MakeVessel(name, "QOR", lines);
}

std::string Record(const std::string& value) { return "UMMUCREW " + value; }

// The lines of vessel `name`'s block in a saved scenario, trimmed.
std::vector<std::string> BlockLines(const std::string& path, const std::string& name) {
  // A file that cannot be opened gives no lines and so an empty result, the same as a block that
  // is not there.
  std::ifstream in(path);
  std::vector<std::string> out;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    const size_t b = line.find_first_not_of(" \t");
    // Only the blanks in front are cut; any at the end of the line stay.
    const std::string t = b == std::string::npos ? "" : line.substr(b);
    if (!inside) {
      // The whole header has to match, so "Base1" does not pick up the block of "Base10".
      inside = t == name + ":QOR";
    } else if (t == "END") {
      break;
    } else {
      out.push_back(t);
    }
  }
  return out;
}

// Saves the world and returns the crew values of the base's block, in order.
std::vector<std::string> SavedCrew(const Sandbox& box, const std::string& name) {
  std::string error;
  // Each call writes saved.scn anew, so the file holds the state of the latest call. The check is
  // an EXPECT because an ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(W().SaveScenario(box.Path("saved.scn"), &error)) << error;
  std::vector<std::string> values;
  for (const std::string& line : BlockLines(box.Path("saved.scn"), name)) {
    // 9 is the length of "UMMUCREW " with its blank. The match is on capitals, so a record read
    // under a lower-case key must be saved under the upper-case one to be found.
    if (line.compare(0, 9, "UMMUCREW ") == 0) values.push_back(line.substr(9));
  }
  return values;
}

// Counts the lines the base passed on to the host's parser. A crew record the base takes for
// itself is not among them, so the count tells a refused record from an accepted one.
uint64_t ParsedLines(OBJHANDLE h) { return W().Calls(h)[sim::HostCall::ParseScenarioLineEx]; }

using Crew = std::vector<std::string>;

TEST(CrewRecords, SaveAndLoadKeepTheRosterSlotForSlot) {
  Sandbox box;
  const Crew crew = {"Capt-Jory_Penmark-41-65-74", "-Mika_Solvane-45-70-45"};
  MakeBase("Dunehold", {Record(crew[0]), Record(crew[1])});
  EXPECT_EQ(SavedCrew(box, "Dunehold"), crew);

  // The saved file, loaded again, gives the same roster back.
  std::string error;
  ASSERT_TRUE(W().LoadScenario(box.Path("saved.scn"), &error)) << error;
  // Loading builds the vessels again, so the base is looked up by name and no handle from before
  // the load is used.
  OBJHANDLE base = W().VesselByName("Dunehold");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(SavedCrew(box, "Dunehold"), crew);
  EXPECT_NEAR(W().EmptyMass(base), kEmptyBase + 74 + 45, kMassTolerance);
}

TEST(CrewRecords, LoadedCrewIsCarriedInTheEmptyMassAndLeavesWithItsOwnWeight) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {Record("Capt-Ann-30-60-70"), Record("Eng-Bo-31-61-71")});
  EXPECT_NEAR(W().EmptyMass(base), kEmptyBase + 70 + 71, kMassTolerance);
  // Keys go to the vessel in focus, so this has to come before them.
  W().SetFocus(base);
  W().KeyDown(OAPI_KEY_A, nullptr);  // open the crew airlock
  W().KeyDown(OAPI_KEY_E, nullptr);  // slot 0 walks out
  EXPECT_EQ(SavedCrew(box, "Dunehold"), Crew{"Eng-Bo-31-61-71"});
  // The weights differ by one kilogram on purpose: taking off the wrong member's 71 would leave 70
  // here and fail.
  EXPECT_NEAR(W().EmptyMass(base), kEmptyBase + 71, kMassTolerance);
}

TEST(CrewRecords, EmptyRosterWritesNoRecord) {
  Sandbox box;
  MakeBase("Dunehold", {"STATUS Landed"});
  EXPECT_TRUE(SavedCrew(box, "Dunehold").empty());
}

TEST(CrewRecords, BlockWithoutCrewLinesLeavesAnEmptyRosterAndTheEmptyBaseMass) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {"STATUS Landed", "RPOS 10 20 30"});
  EXPECT_TRUE(SavedCrew(box, "Dunehold").empty());
  EXPECT_NEAR(W().EmptyMass(base), kEmptyBase, kMassTolerance);
}

// The counterpart of the test above: with no line at all to read, the set-up crew of 74 and 55 kg
// stays aboard and counts in the mass.
TEST(CrewRecords, BlockWithoutLinesKeepsTheSetUpCrew) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {});
  EXPECT_EQ(SavedCrew(box, "Dunehold"),
            (Crew{"Capt-Jory_Penmark-41-65-74", "Eng-Bram_Oakhill-27-67-55"}));
  EXPECT_NEAR(W().EmptyMass(base), kEmptyBase + 74 + 55, kMassTolerance);
}

// The base seats two. The third record is well formed, but it is passed on like a line the base
// does not know, and its 72 kg are not added.
TEST(CrewRecords, RecordsBeyondTheSeatsGoToTheHostParser) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {Record("Capt-Ann-30-60-70"), Record("Eng-Bo-31-61-71"),
                                         Record("Sci-Cy-32-62-72")});
  EXPECT_EQ(SavedCrew(box, "Dunehold"), (Crew{"Capt-Ann-30-60-70", "Eng-Bo-31-61-71"}));
  EXPECT_EQ(ParsedLines(base), 1u);
  EXPECT_NEAR(W().EmptyMass(base), kEmptyBase + 70 + 71, kMassTolerance);
}

// One record per base, each base in the same world.
struct RecordCase {
  const char* line;
  // May differ from the value in the line, as the reader shortens and replaces parts of it.
  const char* saved;  // null: refused
};

// All bases are made before the first save, so the cases also show that one base's records do not
// reach another's roster.
void ExpectEachRecord(const Sandbox& box, const std::vector<RecordCase>& cases) {
  std::vector<OBJHANDLE> bases;
  for (size_t i = 0; i < cases.size(); ++i) {
    bases.push_back(MakeBase("Base" + std::to_string(i), {cases[i].line}));
  }
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].line);
    const Crew saved = SavedCrew(box, "Base" + std::to_string(i));
    // A refused record leaves three traces: nothing saved, one line passed to the host, and no
    // weight added.
    if (cases[i].saved == nullptr) {
      EXPECT_TRUE(saved.empty());
      EXPECT_EQ(ParsedLines(bases[i]), 1u);
      EXPECT_NEAR(W().EmptyMass(bases[i]), kEmptyBase, kMassTolerance);
    } else {
      EXPECT_EQ(saved, Crew{cases[i].saved});
      EXPECT_EQ(ParsedLines(bases[i]), 0u);
    }
  }
}

// The three numbers run from 1 to 140, 1 to 180 and 5 to 300. Each end is tried with its neighbour
// outside, while the other two numbers stay well within their ranges.
TEST(CrewRecords, FieldBoundsAreInclusive) {
  Sandbox box;
  ExpectEachRecord(box, {
                            {"UMMUCREW Eng-Bo-0-70-80", nullptr},
                            {"UMMUCREW Eng-Bo-1-70-80", "Eng-Bo-1-70-80"},
                            {"UMMUCREW Eng-Bo-140-70-80", "Eng-Bo-140-70-80"},
                            {"UMMUCREW Eng-Bo-141-70-80", nullptr},
                            {"UMMUCREW Eng-Bo-30-0-80", nullptr},
                            {"UMMUCREW Eng-Bo-30-1-80", "Eng-Bo-30-1-80"},
                            {"UMMUCREW Eng-Bo-30-180-80", "Eng-Bo-30-180-80"},
                            {"UMMUCREW Eng-Bo-30-181-80", nullptr},
                            {"UMMUCREW Eng-Bo-30-70-4", nullptr},
                            {"UMMUCREW Eng-Bo-30-70-5", "Eng-Bo-30-70-5"},
                            {"UMMUCREW Eng-Bo-30-70-300", "Eng-Bo-30-70-300"},
                            {"UMMUCREW Eng-Bo-30-70-301", nullptr},
                        });
}

// The key matches in any letter case and ends at a blank or a tab. The role is cut to four
// characters and the name to 25, and characters such as ' and ! become underscores. A number is
// read as far as its digits go, so 74.9 gives 74 and 30x gives 30. An empty role is accepted, an
// empty name is not.
TEST(CrewRecords, KeyTokenAndFieldsAsTheReaderCutsThem) {
  Sandbox box;
  ExpectEachRecord(box, {
                            {"ummucrew Eng-Bo-30-70-80", "Eng-Bo-30-70-80"},
                            {"UmmuCrew\tEng-Bo-30-70-80", "Eng-Bo-30-70-80"},
                            {"UMMUCREWX Eng-Bo-30-70-80", nullptr},
                            {"UMMUCREW Eng-Bo-30-70-80 trailing words", "Eng-Bo-30-70-80"},
                            {"UMMUCREW Eng-Bo-30-70", nullptr},
                            {"UMMUCREW Eng--30-70-80", nullptr},
                            {"UMMUCREW EngBo30", nullptr},
                            {"UMMUCREW Pilot-Al-30-70-80", "Pilo-Al-30-70-80"},
                            {"UMMUCREW -Mika_Solvane-45-70-45", "-Mika_Solvane-45-70-45"},
                            {"UMMUCREW Doc-O'Hara-30-70-80", "Doc-O_Hara-30-70-80"},
                            {"UMMUCREW Doc-!!!-30-70-80", "Doc-___-30-70-80"},
                            {"UMMUCREW Doc-Abcdefghijklmnopqrstuvwxyz0123-30-70-80",
                             "Doc-Abcdefghijklmnopqrstuvwxy-30-70-80"},
                            {"UMMUCREW Doc-Al-30-70-74.9", "Doc-Al-30-70-74"},
                            {"UMMUCREW Doc-Al-+30-70-80", "Doc-Al-30-70-80"},
                            {"UMMUCREW Doc-Al-30x-70-80", "Doc-Al-30-70-80"},
                        });
}

TEST(CrewRecords, TokenLongerThanTheReaderHoldsIsRefused) {
  Sandbox box;
  const std::string value = "Eng-Bo-30-70-80";
  // Pads the 15 characters of the value with 384 more, to the 399 that still fit. The padding
  // follows the last number, which is still read as 80.
  const std::string fits = value + std::string(399 - value.size(), 'x');
  const std::string tooLong = fits + "x";
  OBJHANDLE fitting = MakeBase("Fits", {Record(fits)});
  OBJHANDLE over = MakeBase("TooLong", {Record(tooLong)});
  EXPECT_EQ(SavedCrew(box, "Fits"), Crew{value});
  EXPECT_EQ(ParsedLines(fitting), 0u);
  EXPECT_TRUE(SavedCrew(box, "TooLong").empty());
  EXPECT_EQ(ParsedLines(over), 1u);
}

TEST(CrewRecords, RefusedRecordClearsItsSlotForTheNextRecord) {
  Sandbox box;
  // The refused record's role must not stay behind in the slot.
  MakeBase("Dunehold", {Record("Eng-Bo-30-70"), Record("-Al-40-60-70")});
  EXPECT_EQ(SavedCrew(box, "Dunehold"), Crew{"-Al-40-60-70"});
}

TEST(CrewRecords, RefusedLinesReachTheHostParserInOrder) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {"RPOS 1 2 3", Record("Eng-Bo-0-70-80"), "RPOS 4 5 6",
                                         Record("Sci-Al-30-70-80")});
  // Both RPOS lines and the refused record; the accepted one is not counted.
  EXPECT_EQ(ParsedLines(base), 3u);
  EXPECT_EQ(SavedCrew(box, "Dunehold"), Crew{"Sci-Al-30-70-80"});
  bool sawPosition = false;
  for (const std::string& line : BlockLines(box.Path("saved.scn"), "Dunehold")) {
    if (line.compare(0, 5, "RPOS ") == 0) {
      // The later position wins only if the lines arrive in the order of the block.
      EXPECT_EQ(line, "RPOS 4 5 6");
      sawPosition = true;
    }
  }
  // Without this the test would pass on a block that has no RPOS line at all.
  EXPECT_TRUE(sawPosition);
}

TEST(CrewRecords, WithoutTheCrewAddonEveryLineGoesToTheHostParser) {
  SandboxOptions options;
  // Has to be set before the sandbox is made from the options.
  options.crewAddon = false;
  Sandbox box(options);
  OBJHANDLE base = MakeBase("Dunehold", {Record("Eng-Bo-30-70-80"), "STATUS Landed"});
  EXPECT_EQ(ParsedLines(base), 2u);
  EXPECT_TRUE(SavedCrew(box, "Dunehold").empty());
}

TEST(CrewRecords, DeadMemberIsNotReadBack) {
  Sandbox box;
  OBJHANDLE base = MakeBase("Dunehold", {Record("Capt-Ann-30-60-70")});
  W().SetGroundContact(base, true);
  W().SetHorizonAirspeed(base, _V(0, -5, 0));
  // One frame on the ground with a vertical speed of -5 is enough: the member's 70 becomes 0 in
  // the record saved next.
  W().Frame(0.1);
  EXPECT_EQ(SavedCrew(box, "Dunehold"), Crew{"Capt-Ann-30-0-70"});

  std::string error;
  ASSERT_TRUE(W().LoadScenario(box.Path("saved.scn"), &error)) << error;
  // The dead member is still written, but a 0 in that field is below the lowest value the reader
  // takes, so the record is refused on load. The set-up crew does not step in either, as the block
  // has lines.
  EXPECT_TRUE(SavedCrew(box, "Dunehold").empty());
}

}  // namespace
