// The demo's scenario and script, built into qorsim from examples/demo/ so
// that the demo runs wherever qorsim finds its modules.
#pragma once

namespace qorsim {

extern const char kDemoScenarioName[];  // "demo.scn"
extern const char kDemoScenarioText[];
extern const char kDemoScriptName[];  // "demo.qs"
extern const char kDemoScriptText[];

}  // namespace qorsim
