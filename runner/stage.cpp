#include "stage.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <utility>
#include <vector>

#include "base_layout.h"
#include "world.h"

namespace qorsim {

namespace fs = std::filesystem;

namespace {

// A crew line the vessel left while its crew airlock tells no free seat:
// the base takes a member only into a free seat, and publishes what is left
// as the crew add-on reads it. The key is the base's, in any case.
std::string CrewLineLeft(OBJHANDLE vessel, const std::string& line) {
  namespace layout = qor::layout;
  if (line.size() < static_cast<size_t>(layout::kCrewLineKeyLength)) return "";
  for (int i = 0; i < layout::kCrewLineKeyLength; ++i) {
    if (std::toupper(static_cast<unsigned char>(line[i])) != layout::kCrewLineKey[i]) return "";
  }
  for (const sim::AttachmentView& a : sim::World::Get().Attachments(vessel)) {
    if (!a.toparent && a.id == layout::kCrewAirlockId)
      return a.rot.z < 1 ? "no seat left aboard for this crew member" : "";
  }
  return "";
}

}  // namespace

Stage::Stage(Voice voice) : voice_(std::move(voice)), caller_(fs::current_path().string()) {}

Stage::~Stage() {
  if (entered_) {
    sim::World::Get().SetLeftLineReason(nullptr);
    sim::World::Get().Close();
  }
  std::error_code ec;
  fs::current_path(caller_, ec);
}

bool Stage::Make(const FolderOptions& options) {
  std::string error;
  if (folder_.Make(options, &error)) return true;
  Tell(error);
  return false;
}

bool Stage::Bring(const std::string& scenario, const std::string& script) {
  // One file to the host's Windows folder whatever the letter case; asked
  // before either comes in, as where names are blind to case the second
  // would land on the first.
  const auto key = [this](const std::string& given) {
    const std::string name = fs::path(given).filename().string();
    return FolderKey(Dir(), (fs::path(Dir()) / name).string());
  };
  if (!script.empty() && key(script) == key(scenario)) {
    Tell("the scenario and the script have the same file name " +
         fs::path(scenario).filename().string());
    return false;
  }
  std::string error, inside, script_inside;
  if (!folder_.Bring(scenario, &inside, &error, "the scenario of the run") ||
      (!script.empty() && !folder_.Bring(script, &script_inside, &error, "the script being run"))) {
    Tell(error);
    return false;
  }
  scenarioGiven_ = scenario;
  scenarioInside_ = inside;
  return true;
}

bool Stage::Carry(const std::string& name, const char* text) const {
  std::ofstream out(fs::path(Dir()) / name, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

bool Stage::CarryScenario(const std::string& name, const char* text) {
  scenarioGiven_ = scenarioInside_ = name;
  return Carry(name, text);
}

bool Stage::Open() {
  sim::World& world = sim::World::Get();
  std::string error;
  entered_ = true;
  if (!world.SetWorkingFolder(Dir(), &error)) {
    Tell(error);
    return false;
  }
  // For every load of the run: the script's and play's too.
  world.SetLeftLineReason(CrewLineLeft);
  std::vector<std::string> errors;
  if (world.LoadScenario(scenarioInside_, &errors)) return true;
  for (const std::string& e : errors) {
    if (voice_.scenarioAsGiven)
      std::cerr << AsGiven(e) << "\n";
    else
      Tell(e);
  }
  return false;
}

void Stage::TellWarnings() {
  for (const std::string& w : sim::World::Get().TakeScenarioWarnings()) {
    if (voice_.scenarioAsGiven)
      std::cerr << "warning: " << AsGiven(w) << "\n";
    else
      Tell("warning: " + w);
  }
}

void Stage::Tell(const std::string& message) const {
  std::fprintf(stderr, "%s%s\n", voice_.prefix.c_str(), message.c_str());
}

// The host names the file it was given; the user knows it by the name they gave.
std::string Stage::AsGiven(const std::string& message) const {
  const std::string& inside = scenarioInside_;
  if (message.compare(0, inside.size(), inside) == 0 && message.size() > inside.size() &&
      message[inside.size()] == ':')
    return scenarioGiven_ + message.substr(inside.size());
  return message;
}

}  // namespace qorsim
