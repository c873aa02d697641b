// The script commands themselves, one function each; the table of lines
// (line_table.h) names them, with their arguments' kinds and grammar. Each
// takes the line's arguments, already checked against those kinds.
#pragma once

#include <string>
#include <vector>

#include "script.h"
#include "session.h"

namespace qorsim {

// Driving the world, saving and loading it, drawing it.
Outcome CmdKey(Session& session, const std::vector<Token>& args);
Outcome CmdRun(Session& session, const std::vector<Token>& args);
Outcome CmdFrame(Session& session, const std::vector<Token>& args);
Outcome CmdFocus(Session& session, const std::vector<Token>& args);
Outcome CmdPlace(Session& session, const std::vector<Token>& args);
Outcome CmdSpawn(Session& session, const std::vector<Token>& args);
Outcome CmdGround(Session& session, const std::vector<Token>& args);
Outcome CmdVspeed(Session& session, const std::vector<Token>& args);
Outcome CmdSave(Session& session, const std::vector<Token>& args);
Outcome CmdLoad(Session& session, const std::vector<Token>& args);
Outcome CmdDock(Session& session, const std::vector<Token>& args);
Outcome CmdPicture(Session& session, const std::vector<Token>& args);

// Lines that print what the host shows.
Outcome CmdPrintDebug(Session& session, const std::vector<Token>& args);
Outcome CmdPrintHud(Session& session, const std::vector<Token>& args);
Outcome CmdPrintAnims(Session& session, const std::vector<Token>& args);
Outcome CmdPrintAttachments(Session& session, const std::vector<Token>& args);
Outcome CmdPrintBeacons(Session& session, const std::vector<Token>& args);
Outcome CmdPrintCamera(Session& session, const std::vector<Token>& args);
Outcome CmdPrintVessels(Session& session, const std::vector<Token>& args);
Outcome CmdPrintMass(Session& session, const std::vector<Token>& args);
Outcome CmdPrintRecord(Session& session, const std::vector<Token>& args);
Outcome CmdPrintSounds(Session& session, const std::vector<Token>& args);
Outcome CmdPrintCrew(Session& session, const std::vector<Token>& args);

// Expectations: a line that fails stops the script with status 1.
Outcome CmdExpectDebug(Session& session, const std::vector<Token>& args);
Outcome CmdExpectHud(Session& session, const std::vector<Token>& args);
Outcome CmdExpectAnim(Session& session, const std::vector<Token>& args);
Outcome CmdExpectCrew(Session& session, const std::vector<Token>& args);
Outcome CmdExpectAttached(Session& session, const std::vector<Token>& args);
Outcome CmdExpectPoint(Session& session, const std::vector<Token>& args);
Outcome CmdExpectBeacon(Session& session, const std::vector<Token>& args);
Outcome CmdExpectCamera(Session& session, const std::vector<Token>& args);
Outcome CmdExpectVessel(Session& session, const std::vector<Token>& args);
Outcome CmdExpectNoVessel(Session& session, const std::vector<Token>& args);
Outcome CmdExpectMass(Session& session, const std::vector<Token>& args);
Outcome CmdExpectRecord(Session& session, const std::vector<Token>& args);
Outcome CmdExpectFile(Session& session, const std::vector<Token>& args);
Outcome CmdExpectNoFile(Session& session, const std::vector<Token>& args);
Outcome CmdExpectStatus(Session& session, const std::vector<Token>& args);
Outcome CmdExpectLockParams(Session& session, const std::vector<Token>& args);
Outcome CmdExpectLine(Session& session, const std::vector<Token>& args);
Outcome CmdExpectSound(Session& session, const std::vector<Token>& args);
Outcome CmdExpectNoSound(Session& session, const std::vector<Token>& args);
Outcome CmdExpectKey(Session& session, const std::vector<Token>& args);
Outcome CmdExpectKeyUp(Session& session, const std::vector<Token>& args);

// Checks of arguments beyond their kinds, at parse time.
bool CheckPictureName(const std::vector<Token>& args, std::string* error);  // picture FILE.svg
bool CheckRecordValue(const std::vector<Token>& args, std::string* error);  // expect record

// Sound add-on calls made since the last look; they join the unchecked ones.
std::vector<std::string> TakeSounds(Session& session);

}  // namespace qorsim
