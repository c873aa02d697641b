// Script lines run in the process, one after another in one world, as a
// script runs them: a fresh folder of the test's own (the process's TMPDIR
// and working folder too, while it lives), a run's stage made and opened on
// a scenario, and a session the lines share.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "line_table.h"
#include "script.h"
#include "session.h"
#include "stage.h"

namespace qorsimtest {

class LineWorld {
 public:
  LineWorld() {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "qorsim-lines-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "no folder for the run";
      return;
    }
    root_ = pattern;
    fs::create_directories(root_ / "tmp");
    setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  ~LineWorld() {
    stage_.reset();
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  LineWorld(const LineWorld&) = delete;
  LineWorld& operator=(const LineWorld&) = delete;

  // Opens the scenario text as the run's world; false when it cannot.
  bool Open(const std::string& scenario) {
    std::ofstream(root_ / "s.scn", std::ios::binary) << scenario;
    stage_ = std::make_unique<qorsim::Stage>(qorsim::Stage::Voice{"qorsim: ", true});
    qorsim::FolderOptions options;
    options.installDir = QOR_BINARY_DIR;
    if (!stage_->Make(options) || !stage_->Bring("s.scn") || !stage_->Open()) return false;
    session_.folder = stage_->Dir();
    session_.runFiles = stage_->Folder().RunFiles();
    return true;
  }

  // Parses and runs the next line; a line that does not parse fails the test.
  qorsim::Outcome Run(const std::string& text) {
    qorsim::ScriptLine line;
    bool empty = false;
    std::string error;
    if (!qorsim::ParseLine(text, ++number_, &line, &empty, &error)) {
      ADD_FAILURE() << text << ": " << error;
      return {qorsim::Outcome::Error, error, {}};
    }
    return qorsim::RunLine(session_, line);
  }

  const qorsim::Session& Session() const { return session_; }

 private:
  std::filesystem::path root_, previous_;
  std::unique_ptr<qorsim::Stage> stage_;
  qorsim::Session session_;
  int number_ = 0;
};

}  // namespace qorsimtest
