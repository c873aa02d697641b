// The roster operations of a crew manager bound to a plain vessel of the
// world: the host sees the vessel's empty mass and its crew airlock point.
#include <memory>

#include "crew/crew_manager.h"
#include "crew_fixture.h"

using namespace qor;  // NOLINT: the module under test

namespace crewtest {
namespace {

// Gives each test a bound manager with a defined airlock and an empty roster. The owner is a plain
// vessel, so a change in its empty mass can be put down to the crew.
class Roster : public ::testing::Test {
 protected:
  void SetUp() override {
    owner = scene.MakeVessel("Owner", "Visitor");
    ASSERT_NE(owner, nullptr);
    // Read before Bind and before anyone is added, so that it is the vessel's own mass without
    // crew.
    emptyMass = scene.w.EmptyMass(owner);
    ASSERT_EQ(crew.Bind(owner), 1);
    // Bind alone is not enough: the roster calls fail until a box is accepted.
    ASSERT_EQ(crew.SetAirlockBox(0, -1, 1, -2, 2, -3, 3), 1);
  }

  // Reads the seats from the attachment point, as another vessel would, and not from the manager,
  // so it also checks that a roster change was published.
  double PublishedFreeSeats() { return scene.CrewAirlock(owner).rot.z; }

  // The host's empty mass is the vessel's own plus every member aboard.
  void ExpectMassIsOwnerPlusCrew() {
    // Adds up the slots independently, then holds both the manager's total and the host's mass to
    // that sum. A weight changed in one place only shows up here.
    double sum = 0;
    for (int i = 0; i < crew.MemberCount(); ++i) sum += crew.Slot(i)->weight;
    EXPECT_DOUBLE_EQ(crew.TotalWeight(), sum);
    EXPECT_NEAR(scene.w.EmptyMass(owner), emptyMass + sum, 1e-9);
  }

  // Members are destroyed in reverse order, so crew goes before the scene whose vessel it is bound
  // to.
  Scene scene;
  OBJHANDLE owner = nullptr;
  double emptyMass = 0;
  CrewManager crew;
};

// A character that is not a letter, digit or space turns into one space and is not dropped. The
// cleaning works on bytes: the two bytes \xC3\xAB and the exclamation mark make three spaces after
// "Zo", and these trailing spaces are kept. The 30 characters of the second case stop after the
// 25th, "y".
TEST_F(Roster, NamesAreCutTo25AndCleanedToLettersDigitsAndSpaces) {
  struct Case {
    const char* given;
    const char* stored;
  } cases[] = {
      {"Jo.Anne O'Neil-Smith_2", "Jo Anne O Neil Smith 2"},
      {"Abcdefghijklmnopqrstuvwxyz1234", "Abcdefghijklmnopqrstuvwxy"},
      {"Zo\xC3\xAB!", "Zo   "},
      {"Plain Name 7", "Plain Name 7"},
  };
  ASSERT_EQ(crew.SetSeatCount(8), 1);
  int slot = 0;
  for (const Case& c : cases) {
    ASSERT_EQ(crew.AddMember(c.given, 30, 70, 70, "Eng"), 1) << c.given;
    EXPECT_STREQ(crew.MemberName(slot), c.stored) << c.given;
    // The look-up uses the stored form, which is the name a caller has to know the member by.
    EXPECT_EQ(crew.AgeOf(c.stored), 30) << c.given;
    ++slot;
  }
}

// The limits at adding are 1 to 140 for age, 0 to 180 for pulse and 5 to 300 for weight. The cases
// cover values beyond each limit and the limits themselves; -20, 999 and -7 are stored as 1, 180
// and 5.
TEST_F(Roster, AgePulseAndWeightAreClampedAndTheClampedWeightIsCarried) {
  struct Case {
    int age, pulse, weight;
    int storedAge, storedPulse;
    double storedWeight;
  } cases[] = {
      {0, -5, 400, 1, 0, 300},        {141, 181, 4, 140, 180, 5}, {1, 0, 5, 1, 0, 5},
      {140, 180, 300, 140, 180, 300}, {-20, 999, -7, 1, 180, 5},
  };
  ASSERT_EQ(crew.SetSeatCount(8), 1);
  int slot = 0;
  for (const Case& c : cases) {
    double before = scene.w.EmptyMass(owner);
    // The same name is added five times and accepted each time, so names need not be unique and
    // the test must find its members by slot.
    ASSERT_EQ(crew.AddMember("Clamp Test", c.age, c.pulse, c.weight, "Doc"), 1);
    const CrewMember* m = crew.Slot(slot);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->age, c.storedAge) << "age " << c.age;
    EXPECT_EQ(m->pulse, c.storedPulse) << "pulse " << c.pulse;
    EXPECT_DOUBLE_EQ(m->weight, c.storedWeight) << "weight " << c.weight;
    // The host must gain the stored weight, not the given one: 300 for the 400 of the first case.
    EXPECT_NEAR(scene.w.EmptyMass(owner) - before, c.storedWeight, 1e-9);
    ++slot;
  }
  ExpectMassIsOwnerPlusCrew();
  // A pulse set later is held to 0..130.
  EXPECT_EQ(crew.SetMemberPulse(0, 131), 1);
  EXPECT_EQ(crew.Slot(0)->pulse, 130);
  EXPECT_EQ(crew.SetMemberPulse(0, -1), 1);
  EXPECT_EQ(crew.Slot(0)->pulse, 0);
  // After the loop slot is 5, one past the last member, so this is the nearest index that must be
  // refused.
  EXPECT_EQ(crew.SetMemberPulse(slot, 70), -1);
  EXPECT_EQ(crew.SetMemberPulse(-1, 70), -1);
}

// The roster stays without gaps, but its order is not kept: a slot number held across a removal
// may mean somebody else afterwards.
TEST_F(Roster, RemovingMovesTheLastMemberIntoTheFreedSlot) {
  const char* names[] = {"Ann", "Bob", "Cid", "Dee"};
  int weights[] = {50, 60, 70, 80};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(crew.AddMember(names[i], 20 + i, 70, weights[i], ""), 1);
  EXPECT_EQ(PublishedFreeSeats(), 8 - 4);

  // Bob leaves slot 1 and Dee, the last, moves there with her age of 20 + 3 = 23, while Cid stays
  // in slot 2. The case of the name does not matter. The crew's weight falls from 260 to 200.
  EXPECT_EQ(crew.RemoveMember("bOB"), 1);
  ASSERT_EQ(crew.MemberCount(), 3);
  EXPECT_STREQ(crew.MemberName(0), "Ann");
  EXPECT_STREQ(crew.MemberName(1), "Dee");
  EXPECT_EQ(crew.MemberAge(1), 23);
  EXPECT_STREQ(crew.MemberName(2), "Cid");
  // The slot at the old end must read as vacant, with no copy of Dee left behind.
  EXPECT_STREQ(crew.MemberName(3), "");
  EXPECT_EQ(crew.MemberAge(3), -1);
  EXPECT_EQ(PublishedFreeSeats(), 8 - 3);
  ExpectMassIsOwnerPlusCrew();

  // Removing the last member of the roster moves nobody.
  EXPECT_EQ(crew.RemoveMember("Cid"), 1);
  EXPECT_STREQ(crew.MemberName(1), "Dee");
  ExpectMassIsOwnerPlusCrew();
}

// The whole name must match, so "Mika" finds nobody. A name not found, empty or null gives age -1
// and an empty role, and 40 characters exceed what a stored name can hold.
TEST_F(Roster, LookUpIgnoresCaseAndRefusesWhatCannotBeAName) {
  ASSERT_EQ(crew.AddMember("Mika Solvane", 45, 70, 45, "Doc"), 1);
  const std::string forty(40, 'M');
  struct Case {
    const char* name;
    int age;
    const char* role;
  } cases[] = {
      {"Mika Solvane", 45, "Doc"},
      {"mika solvane", 45, "Doc"},
      {"MIKA SOLVANE", 45, "Doc"},
      {"Mika", -1, ""},
      {"", -1, ""},
      {nullptr, -1, ""},
      {forty.c_str(), -1, ""},
  };
  for (const Case& c : cases) {
    const char* label = c.name != nullptr ? c.name : "(none)";
    EXPECT_EQ(crew.AgeOf(c.name), c.age) << label;
    EXPECT_STREQ(crew.RoleOf(c.name), c.role) << label;
  }
  // Removing and adding report failure with 0, unlike the -1 of the age look-up.
  EXPECT_EQ(crew.RemoveMember(forty.c_str()), 0);
  EXPECT_EQ(crew.RemoveMember(nullptr), 0);
  EXPECT_EQ(crew.RemoveMember("Nobody"), 0);
  EXPECT_EQ(crew.MemberCount(), 1);
  EXPECT_EQ(crew.AddMember(nullptr, 30, 70, 70, "Eng"), 0);
  EXPECT_EQ(crew.AddMember("", 30, 70, 70, "Eng"), 0);
  EXPECT_EQ(crew.MemberCount(), 1);
}

TEST_F(Roster, SeatCountBoundsTheRoster) {
  ASSERT_EQ(crew.SetSeatCount(2), 1);
  EXPECT_EQ(PublishedFreeSeats(), 2);
  ASSERT_EQ(crew.AddMember("One", 30, 70, 70, ""), 1);
  ASSERT_EQ(crew.AddMember("Two", 30, 70, 80, ""), 1);
  EXPECT_EQ(PublishedFreeSeats(), 0);
  double mass = scene.w.EmptyMass(owner);
  // The refused third member must change neither count, slot, mass nor total, which stays at 70 +
  // 80 = 150.
  EXPECT_EQ(crew.AddMember("Three", 30, 70, 90, ""), 0);
  EXPECT_EQ(crew.MemberCount(), 2);
  EXPECT_STREQ(crew.MemberName(2), "");
  EXPECT_EQ(scene.w.EmptyMass(owner), mass);
  EXPECT_DOUBLE_EQ(crew.TotalWeight(), 150);

  // 1 would leave fewer seats than the two members aboard; the others are too low or too high in
  // themselves. A refusal keeps the old count.
  for (int refused : {0, 101, 1, -3}) {
    EXPECT_EQ(crew.SetSeatCount(refused), 0) << refused;
    EXPECT_EQ(crew.SeatCount(), 2) << refused;
  }
  EXPECT_EQ(crew.SetSeatCount(100), 1);
  EXPECT_EQ(PublishedFreeSeats(), 98);
  // A count equal to the number aboard is still accepted.
  EXPECT_EQ(crew.SetSeatCount(2), 1);
}

// Set-up has two stages, Bind and then SetAirlockBox, and only the second makes the manager ready.
TEST(RosterBinding, NothingWorksUntilTheAirlockIsDefined) {
  Scene scene;
  OBJHANDLE owner = scene.MakeVessel("Owner", "Visitor");
  double mass = scene.w.EmptyMass(owner);
  CrewManager crew;
  // Unbound: everything fails, the two names read empty.
  EXPECT_EQ(crew.AddMember("Early", 30, 70, 70, ""), 0);
  EXPECT_EQ(crew.SetAirlockBox(0, -1, 1, -1, 1, -1, 1), 0);
  ASSERT_EQ(crew.Bind(owner), 1);

  // Run once after Bind and again after the refused boxes, so a refused box must not leave the
  // manager half set up. The failure values differ by call: 0, -1, or -6 for leaving the ship.
  auto expectNotReady = [&](const char* when) {
    EXPECT_FALSE(crew.Ready()) << when;
    EXPECT_EQ(crew.AddMember("Early", 30, 70, 70, ""), 0) << when;
    EXPECT_EQ(crew.SetSeatCount(4), 0) << when;
    EXPECT_EQ(crew.MemberCount(), 0) << when;
    EXPECT_EQ(crew.MemberAge(0), -1) << when;
    EXPECT_EQ(crew.SetMemberPulse(0, 70), -1) << when;
    EXPECT_EQ(crew.RemoveMember("Early"), 0) << when;
    EXPECT_EQ(crew.AgeOf("Early"), -1) << when;
    EXPECT_EQ(crew.SetEvaPlacement(_V(0, 0, 0), _V(0, 0, 0)), 0) << when;
    EXPECT_EQ(crew.SetTransferDock(1), 0) << when;
    EXPECT_EQ(crew.SetAirlockOpen(1), -1) << when;
    EXPECT_EQ(crew.GetAirlockOpen(), -1) << when;
    EXPECT_EQ(crew.SetCrewVesselMesh("mmu"), 0) << when;
    EXPECT_EQ(crew.EvaOrTransfer("Early"), -6) << when;
    EXPECT_EQ(crew.Eject("Early"), -6) << when;
    EXPECT_STREQ(crew.LastLeftName(), "") << when;
    EXPECT_STREQ(crew.LastEnteredName(), "") << when;
    sim::AttachmentView a;
    EXPECT_FALSE(scene.w.FindAttachment(owner, "UMmu", &a)) << when;
    EXPECT_EQ(scene.w.EmptyMass(owner), mass) << when;
  };
  expectNotReady("bound");

  // A box out of order or a door that is neither open nor closed defines nothing.
  EXPECT_EQ(crew.SetAirlockBox(0, -1, 1, -1, 1, 2, 1), 0);
  EXPECT_EQ(crew.SetAirlockBox(0, 1, -1, -1, 1, -1, 1), 0);
  EXPECT_EQ(crew.SetAirlockBox(0, -1, 1, 1, -1, -1, 1), 0);
  EXPECT_EQ(crew.SetAirlockBox(2, -1, 1, -1, 1, -1, 1), 0);
  expectNotReady("after refused boxes");

  ASSERT_EQ(crew.SetAirlockBox(1, -1, 1, -2, 2, -3, 3), 1);
  EXPECT_TRUE(crew.Ready());
  sim::AttachmentView a = scene.CrewAirlock(owner);
  ExpectNear(a.pos, _V(-1, 1, -2), 0, "box pos");
  ExpectNear(a.dir, _V(2, -3, 3), 0, "box dir");
  ExpectNear(a.rot, _V(1, 0, 8), 0, "door, reserve, free seats");
  EXPECT_EQ(crew.GetAirlockOpen(), 1);
  EXPECT_EQ(crew.SetAirlockOpen(0), 1);
  EXPECT_EQ(scene.CrewAirlock(owner).rot.x, 0);
  // The call still returns 1, so that result does not prove that the door moved.
  EXPECT_EQ(crew.SetAirlockOpen(7), 1);  // ignored
  EXPECT_EQ(crew.GetAirlockOpen(), 0);
}

TEST(RosterBinding, EachBindTakesTheNextLinkAndAFailedOneTakesNone) {
  Scene scene;
  OBJHANDLE a = scene.MakeVessel("A", "Visitor");
  OBJHANDLE b = scene.MakeVessel("B", "Visitor");
  // The link table is shared by the whole process and earlier tests may have used records, so
  // positions are counted from here and not from 0.
  int start = CrewLinksHandedOut();
  CrewManager first, second, missing, none, third;
  ASSERT_EQ(first.Bind(a), 1);
  ASSERT_EQ(second.Bind(b), 1);
  EXPECT_EQ(first.Link(), CrewLinkAt(start));
  EXPECT_EQ(second.Link(), CrewLinkAt(start + 1));
  // Outside the table there is no record, rather than the nearest one.
  EXPECT_EQ(CrewLinkAt(-1), nullptr);
  EXPECT_EQ(CrewLinkAt(kCrewLinkCount), nullptr);

  // A null owner gives -1 and a missing module file -999. Neither uses up a record, which is why
  // the third manager below gets start + 2.
  EXPECT_EQ(none.Bind(nullptr), -1);
  EXPECT_EQ(none.Link(), nullptr);
  scene.sb.Remove("modules/UMmu.dll");
  EXPECT_EQ(missing.Bind(a), -999);
  EXPECT_EQ(missing.Link(), nullptr);
  EXPECT_EQ(CrewLinksHandedOut(), start + 2);

  // The module file is looked for at each Bind: back in place, binding works.
  scene.sb.WriteFile("modules/UMmu.dll", "");
  ASSERT_EQ(third.Bind(a), 1);
  EXPECT_EQ(third.Link(), CrewLinkAt(start + 2));
}

// Mended: a full link table refuses a further Bind. Uses up the table, so
// it runs in a process of its own.
TEST(RosterBinding, AFullLinkTableRefusesTheNextBaseInsteadOfSharingARecord) {
  InFreshProcess([] {
    Scene scene;
    OBJHANDLE owner = scene.MakeVessel("Owner", "Visitor");
    OBJHANDLE late = scene.MakeVessel("Late", "Visitor");
    // The pointers keep each manager at a fixed address while the vector grows.
    std::vector<std::unique_ptr<CrewManager>> bound;
    // Counts records and not managers, so it fills the table however many were taken before.
    while (CrewLinksHandedOut() < kCrewLinkCount) {
      bound.push_back(std::make_unique<CrewManager>());
      ASSERT_EQ(bound.back()->Bind(owner), 1);
    }
    // The holder of the final record is the one that would suffer if a further Bind were given the
    // nearest record.
    CrewManager& last = *bound.back();
    ASSERT_EQ(last.Link(), CrewLinkAt(kCrewLinkCount - 1));
    ASSERT_EQ(last.SetAirlockBox(1, -1, 1, -1, 1, -1, 1), 1);
    ASSERT_EQ(last.AddMember("Keeper", 30, 70, 70, ""), 1);
    // A copy, not a reference, because it is compared with the live record after the refused Bind.
    const CrewLink before = *last.Link();

    CrewManager extra;
    EXPECT_EQ(extra.Bind(late), -1);
    EXPECT_EQ(extra.Link(), nullptr);
    EXPECT_EQ(extra.SetAirlockBox(0, -5, 5, -5, 5, -5, 5), 0);
    EXPECT_EQ(extra.AddMember("Intruder", 30, 70, 70, ""), 0);
    sim::AttachmentView a;
    EXPECT_FALSE(scene.w.FindAttachment(late, "UMmu", &a));

    const CrewLink& after = *last.Link();
    EXPECT_EQ(after.ownerHandle, before.ownerHandle);
    EXPECT_EQ(after.airlockAttachment, before.airlockAttachment);
    // The extra manager asked for a closed door, so a shared record would read 0 here.
    EXPECT_EQ(after.doorState, 1);
    EXPECT_EQ(after.publishedFreeSeats, before.publishedFreeSeats);
    EXPECT_EQ(last.MemberCount(), 1);
    EXPECT_EQ(last.GetAirlockOpen(), 1);
  });
}

}  // namespace
}  // namespace crewtest
