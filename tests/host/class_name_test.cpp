// Class names of any length: a class is a module file, or no class at all.
#include "host_fixture.h"

namespace {

class ClassNameTest : public HostTest {};

// Mended: a class name too long for a file name made the host's look-up for
// its module file throw, which ended the process.
TEST_F(ClassNameTest, AClassNameTooLongForAFileNameIsAnUnknownClass) {
  const std::string longClass(300, 'Q');
  std::string error, path;
  EXPECT_FALSE(Load("BEGIN_SHIPS\nBase:Visitor\nEND\nShip:" + longClass + "\nEND\nEND_SHIPS\n",
                    &error, &path));
  EXPECT_EQ(error.rfind(path + ":4: unknown vessel class", 0), 0u) << error;
  EXPECT_TRUE(world.Vessels().empty());

  EXPECT_EQ(world.CreateVesselFromLines("Ship", longClass, {}, &error), nullptr);
  EXPECT_NE(error.find("unknown vessel class"), std::string::npos) << error;
  EXPECT_NE(Make("Ship", "Visitor"), nullptr);
}

}  // namespace
