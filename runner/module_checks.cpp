/*
 * Judges how a vessel class's module behaved in the host: at its load, in the version it told, and
 * on leaving the process. The functions are entries of the command table and index their arguments
 * directly, so a[0] and, for the version, a[1] must already have been checked. An expectation that
 * does not hold comes back as Failed, while an unload that cannot be carried out is an Error.
 */
#include "module_checks.h"

#include <string>

namespace qorsim {

namespace {

// Either export alone is enough to fail the load check.
const char* const kExitHooks[] = {"ExitModule", "opcDLLExit"};

std::string ModuleFile(const std::string& className) { return "modules/" + className + ".dll"; }

std::string Times(int n) { return n == 1 ? "once" : std::to_string(n) + " times"; }

}  // namespace

Outcome CmdExpectLoadHook(Session&, const std::vector<Token>& a) {
  sim::World& w = sim::World::Get();
  const std::string& name = a[0].text;
  sim::ModuleView m;
  if (!w.ModuleOf(name, &m))
    return {Outcome::Failed, "no module of class " + name + " is loaded", {}};
  // Gathers the names of both hooks, so that one message can tell of the two together.
  std::string found;
  for (const char* hook : kExitHooks)
    if (w.ModuleExports(name, hook)) found += (found.empty() ? "" : ", ") + std::string(hook);
  const std::string file = ModuleFile(name);
  // The InitLib counts are judged before the exports, so a module wrong in both is reported for
  // InitLib. One call with its own handle and none with another is the single passing case.
  if (m.initLibOwn != 1 || m.initLibOther != 0)
    return {Outcome::Failed,
            "while " + file + " loaded, InitLib was called " + Times(m.initLibOwn) +
                " with its own instance handle and " + Times(m.initLibOther) + " with another",
            {}};
  if (!found.empty()) return {Outcome::Failed, file + " exports the exit hook " + found, {}};
  return {Outcome::Done,
          "ok, " + file +
              " called InitLib once with its own instance handle; it exports no "
              "ExitModule and no opcDLLExit, so leaving the process calls nothing",
          {}};
}

Outcome CmdExpectModuleVersion(Session&, const std::vector<Token>& a) {
  sim::World& w = sim::World::Get();
  const std::string& name = a[0].text;
  sim::ModuleView m;
  if (!w.ModuleOf(name, &m))
    return {Outcome::Failed, "no module of class " + name + " is loaded", {}};
  const std::string file = ModuleFile(name);
  // Tested before the version is compared, so that a module without the export gets a message of
  // its own.
  if (!m.versioned) return {Outcome::Failed, file + " exports no GetModuleVersion", {}};
  const std::string told = std::to_string(m.version);
  if (m.version != std::stoll(a[1].text))
    return {Outcome::Failed, file + " told the host version " + told, {}};
  return {Outcome::Done, "ok, " + file + " told the host version " + told + " at its load", {}};
}

Outcome CmdExpectUnload(Session&, const std::vector<Token>& a) {
  const std::string& name = a[0].text;
  sim::UnloadView u;
  std::string error;
  // Unlike the other two checks, this one acts on the world: it has the module unloaded and then
  // judges what the view reports.
  if (!sim::World::Get().UnloadModule(name, &u, &error))
    return {Outcome::Error, "cannot unload " + ModuleFile(name) + ": " + error, {}};
  const std::string file = ModuleFile(name);
  // Whether the module left comes first, since the count of host calls is about its leaving.
  if (!u.left) return {Outcome::Failed, file + " is still loaded after the host let it go", {}};
  if (u.hostCalls != 0)
    return {Outcome::Failed,
            file + " made " + std::to_string(u.hostCalls) + " host call" +
                (u.hostCalls == 1 ? "" : "s") + " while it left",
            {}};
  return {Outcome::Done, "ok, " + file + " left the process without a host call", {}};
}

}  // namespace qorsim
