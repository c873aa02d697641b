// The README's hand tour, played from the README's own words: each row of its
// table is a key sent to qorsim play under tmux, and the texts of its last
// column must then stand on one line of the screen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "qorsim_process.h"
#include "tmux.h"

namespace {

struct TourStep {
  std::string key;
  std::vector<std::string> shows;  // in this order on one line
};

std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::stringstream in(row.substr(1));
  for (std::string cell; std::getline(in, cell, '|');) cells.push_back(cell);
  return cells;
}

std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The rows of the table whose header is `header`.
std::vector<TourStep> TourOf(const std::string& readme, const std::string& header) {
  std::vector<TourStep> steps;
  std::istringstream in(readme);
  std::string line;
  while (std::getline(in, line) && line != header) {
  }
  std::getline(in, line);  // |---|---|---|
  while (std::getline(in, line) && !line.empty() && line[0] == '|') {
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() < 3) break;
    TourStep step{Trimmed(cells[0]), {}};
    const std::string& shows = cells[2];
    for (size_t at = shows.find('`'); at != std::string::npos; at = shows.find('`', at)) {
      const size_t end = shows.find('`', at + 1);
      if (end == std::string::npos) break;
      step.shows.push_back(shows.substr(at + 1, end - at - 1));
      at = end + 1;
    }
    steps.push_back(step);
  }
  return steps;
}

bool OnOneLine(const std::string& screen, const std::vector<std::string>& texts) {
  std::istringstream in(screen);
  for (std::string line; std::getline(in, line);) {
    size_t at = 0;
    bool all = true;
    for (const std::string& t : texts) {
      at = line.find(t, at);
      if (at == std::string::npos) {
        all = false;
        break;
      }
      at += t.size();
    }
    if (all) return true;
  }
  return false;
}

TEST(ReadmeTour, PlaysAsTheReadmeSays) {
  SKIP_WITHOUT_PLAY();
  std::ifstream file(std::string(QOR_EXAMPLES_DIR) + "/../README.md");
  std::stringstream readme;
  readme << file.rdbuf();
  const std::vector<TourStep> tour =
      TourOf(readme.str(), "| key | what it does | then a line of the screen shows |");
  ASSERT_EQ(tour.size(), 9u) << "the README's tour table";

  Sandbox box;
  tmuxtest::Tmux tmux(box);
  ASSERT_TRUE(tmux.Start(""));
  std::string screen;
  ASSERT_TRUE(tmux.WaitForText("Welcome aboard", &screen)) << screen;
  for (const TourStep& step : tour) {
    SCOPED_TRACE("key " + step.key);
    ASSERT_FALSE(step.shows.empty());
    ASSERT_TRUE(tmux.Keys(step.key));
    EXPECT_TRUE(
        tmux.WaitFor([&](const std::string& s) { return OnOneLine(s, step.shows); }, &screen))
        << screen;
  }
  EXPECT_EQ(tmux.Quit(), "0");
}

}  // namespace
