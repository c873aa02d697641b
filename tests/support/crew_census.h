// Where every crew member of a world is, read from a saved scenario the way
// the crew protocol places them: in a roster (UMMUCREW lines of any vessel),
// on a transfer its sender still looks after (UMMUTRANSFER lines), or
// walking outside as a crew vessel of the crew add-on. A member counted
// twice is doubled; a member of the world not counted is lost.
#pragma once

#include <string>
#include <vector>

namespace census {

struct Member {
  std::string name, role;
  int age = 0, pulse = 0, weight = 0;
  std::string where;  // "Base1 roster", "Base1 transfer", "UMmu_Eng-Bram_Oakhill"
};

struct Census {
  std::vector<Member> members;
  // What breaks the protocol's own bookkeeping: a transfer vessel that no
  // sender looks after, a line that does not read as a member.
  std::vector<std::string> anomalies;
};

// Reads a scenario file's text.
Census Take(const std::string& scenario);

// "role-name-age-pulse-weight" with blanks as '_'; false when it does not read.
bool ReadToken(const std::string& token, Member* out);

// The transfer vessels of the running world that cannot be waiting rightly:
// their receiver could take them in (crew airlock open, a seat free), or can
// never (gone, or publishing no crew airlock). A while after the last fault,
// none is left: the receiver has taken the member, or the sender has brought
// them back. Each with the reason.
std::vector<std::string> StuckTransfers();

}  // namespace census
