// Script lines as the checker reads them before anything runs: which lines
// name which command, and each refusal's words. The same mistakes, made in a
// script given to qorsim, are what tests/runner sees through the process.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "line_table.h"
#include "script.h"

namespace {

using qorsim::ScriptLine;

// Each line goes through ParseLine and its words then through FindCommand, so a case passes only
// when the line's own checks and the command table agree. The values sit on the edges that must
// still be accepted: 2147483647 as a port, -2147483648 as a key's result, 0xFFFFFFFF as a colour.
TEST(ScriptLines, GoodLinesNameTheirCommand) {
  struct Case {
    const char* line;
    // For "expect" and "print" the name takes in the second word: "expect anim Base1 pad1.lift 0"
    // is the command "expect anim", with three arguments left.
    const char* command;
    // Blanks before the line and a comment after it are cut, so "  run 1   # a second of frames"
    // gives "run 1". Quotes stay in place, and a hash between them does not begin a comment.
    const char* source;  // the line as the transcript shows it
  } cases[] = {
      {"key ctrl+shift+K", "key", "key ctrl+shift+K"},
      {"key Esc", "key", "key Esc"},
      {"key 0x1E", "key", "key 0x1E"},
      {"run 1.5", "run", "run 1.5"},
      {"run 0", "run", "run 0"},
      {"frame", "frame", "frame"},
      {"frame 0.3", "frame", "frame 0.3"},
      {"  run 1   # a second of frames", "run", "run 1"},
      {"spawn Visitor V2 Base1 1 -2 3e1", "spawn", "spawn Visitor V2 Base1 1 -2 3e1"},
      {"spawn Visitor V2 Base1 1 2 3 \"STATUS Landed\" \"RPOS 1 2 3\"", "spawn",
       "spawn Visitor V2 Base1 1 2 3 \"STATUS Landed\" \"RPOS 1 2 3\""},
      {"ground Ship1 off", "ground", "ground Ship1 off"},
      {"dock Ship1 0 Ship2 2147483647", "dock", "dock Ship1 0 Ship2 2147483647"},
      {"picture views/base.svg", "picture", "picture views/base.svg"},
      {"print hud", "print hud", "print hud"},
      {"print anims Base1", "print anims", "print anims Base1"},
      {"expect hud 7 144 \"CAMERA: 0\" 0x0000FF", "expect hud",
       "expect hud 7 144 \"CAMERA: 0\" 0x0000FF"},
      {"expect hud -2147483648 2147483647 \"x\" 0xFFFFFFFF", "expect hud",
       "expect hud -2147483648 2147483647 \"x\" 0xFFFFFFFF"},
      {"expect anim Base1 pad1.lift 0", "expect anim", "expect anim Base1 pad1.lift 0"},
      {"expect anim Base1 main.door.left 1", "expect anim", "expect anim Base1 main.door.left 1"},
      {"expect anim Base1 2147483647 0.5", "expect anim", "expect anim Base1 2147483647 0.5"},
      {"expect crew Base1", "expect crew", "expect crew Base1"},
      {"expect crew Base1 Capt-Jory_Penmark-41-65-74 x", "expect crew",
       "expect crew Base1 Capt-Jory_Penmark-41-65-74 x"},
      {"expect key K 1", "expect key", "expect key K 1"},
      {"expect keyup alt+2 -2147483648", "expect keyup", "expect keyup alt+2 -2147483648"},
      {"expect beacon Base1 1 on", "expect beacon", "expect beacon Base1 1 on"},
      {"expect record config\\UMmutmp.cfg name \"Jory\"", "expect record",
       "expect record config\\UMmutmp.cfg name \"Jory\""},
      {"expect record a.cfg eject -2147483648", "expect record",
       "expect record a.cfg eject -2147483648"},
      {"expect nosound", "expect nosound", "expect nosound"},
      {"expect debug \"# not a comment\" # a comment", "expect debug",
       "expect debug \"# not a comment\""},
      // A control character of a text is shown, so that a stray byte is seen.
      {"expect nofile \"a\tb\"", "expect nofile", "expect nofile \"a\\x09b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptLine line;
    // Starts as the wrong answer, so the check below passes only if ParseLine itself sets it to
    // false.
    bool empty = true;
    std::string error;
    // The 7 stands for any line number: ParseLine has to hand it on in line.number. The assertion
    // ends the whole test at the first line refused, and the cases after it are then not tried.
    ASSERT_TRUE(qorsim::ParseLine(c.line, 7, &line, &empty, &error)) << error;
    EXPECT_FALSE(empty);
    EXPECT_EQ(line.number, 7);
    EXPECT_EQ(line.source, c.source);
    size_t used = 0;
    const qorsim::Command* command = qorsim::FindCommand(line.words, &used);
    // A name that is not found comes back as null, so this must stop the test before the name is
    // read.
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command->name, c.command);
  }
}

TEST(ScriptLines, QuotedTextsResolveTheirEscapes) {
  ScriptLine line;
  bool empty = true;
  std::string error;
  ASSERT_TRUE(
      qorsim::ParseLine("expect line a.scn \"say \\\"hi\\\" \\\\ bye\"", 1, &line, &empty, &error))
      << error;
  // The words are expect, line, a.scn and the text: blanks inside quotes do not split a word. The
  // size is asserted because the checks below index up to 3.
  ASSERT_EQ(line.words.size(), 4u);
  EXPECT_EQ(line.words[3].text, "say \"hi\" \\ bye");
  // Once the outer quotes are gone from the text, this flag is what still tells "on" in quotes
  // from a plain on. The refusals of run "1" and ground Ship1 "on" turn on that difference.
  EXPECT_TRUE(line.words[3].quoted);
  EXPECT_FALSE(line.words[2].quoted);
}

// An empty line is a success, not an error: ParseLine returns true and reports it through the
// flag. A caller has to look at both before it uses the line.
TEST(ScriptLines, BlankLinesAndCommentsAreEmpty) {
  // A carriage return counts as a blank, and the comment is cut before quotes are matched, so the
  // open quote in the last text is no error.
  for (const char* text : {"", "   ", "\t\r", "# a comment", "   # \"not closed"}) {
    SCOPED_TRACE(text);
    ScriptLine line;
    bool empty = false;
    std::string error;
    EXPECT_TRUE(qorsim::ParseLine(text, 1, &line, &empty, &error)) << error;
    EXPECT_TRUE(empty);
  }
}

// Messages are compared whole, so a change to a command's grammar text changes the cases here too.
// Wrong arguments end in the grammar of the command; an unknown line has no grammar to show. The
// large integers are picked for what 32 bits would make of them: 4294967296 would wrap to port 0
// and 4294967297 to animation 1, both valid, so the range must be checked on the full value. An
// integer too long for 64 bits is still told as out of range, while 1e999, too large for a double,
// is told as not a number.
TEST(ScriptLines, BadLinesAreRefusedWithTheirReason) {
  struct Case {
    const char* line;
    // The entire message, without file or line number: ParseScript puts those in front.
    const char* error;
  } cases[] = {
      // Unknown lines: "expect" and "print" are told with their second word.
      {"fly 2", "unknown line 'fly'"},
      {"expect colour Ship1", "unknown line 'expect colour'"},
      {"print everything", "unknown line 'print everything'"},
      {"expect", "unknown line 'expect'"},
      {"\"run\" 1", "unknown line 'run'"},
      {"Run 1", "unknown line 'Run'"},
      {"fl\x7Fy", "unknown line 'fl\\x7Fy'"},
      // Counts of arguments.
      {"run", "too few arguments (expected: run SECONDS)"},
      {"frame 1 2", "too many arguments, from '2' on (expected: frame [SECONDS])"},
      {"expect anim Ship1 1", "too few arguments (expected: expect anim VESSEL N|PART VALUE)"},
      {"expect vessel Ship1 Ship2",
       "too many arguments, from 'Ship2' on (expected: expect vessel NAME)"},
      {"print vessels all", "too many arguments, from 'all' on (expected: print vessels)"},
      // Numbers.
      {"run soon", "'soon' is not a number (expected: run SECONDS)"},
      {"run 1s", "'1s' is not a number (expected: run SECONDS)"},
      {"run \"1\"", "'1' is not a number (expected: run SECONDS)"},
      {"run inf", "'inf' is not a number (expected: run SECONDS)"},
      {"run 1e999", "'1e999' is not a number (expected: run SECONDS)"},
      {"place Ship1 Base1 1 2 z", "'z' is not a number (expected: place VESSEL BASE X Y Z)"},
      // Integers and their ranges: what the host takes the value as.
      {"dock Ship1 1.5 Ship1 0", "'1.5' is not an integer (expected: dock VESSEL PORT OTHER PORT)"},
      {"dock Ship1 4294967296 Ship1 0",
       "'4294967296' is out of range (a docking port is from 0 to 2147483647) (expected: dock "
       "VESSEL PORT OTHER PORT)"},
      {"dock Ship1 0 Ship1 -1",
       "'-1' is out of range (a docking port is from 0 to 2147483647) (expected: dock VESSEL "
       "PORT OTHER PORT)"},
      {"dock Ship1 99999999999999999999 Ship1 0",
       "'99999999999999999999' is out of range (a docking port is from 0 to 2147483647) "
       "(expected: dock VESSEL PORT OTHER PORT)"},
      {"expect hud 2147483648 0 \"x\"",
       "'2147483648' is out of range (an integer here is from -2147483648 to 2147483647) "
       "(expected: expect hud X Y \"TEXT\" [COLOUR])"},
      {"expect hud 0 -2147483649 \"x\"",
       "'-2147483649' is out of range (an integer here is from -2147483648 to 2147483647) "
       "(expected: expect hud X Y \"TEXT\" [COLOUR])"},
      {"expect hud 0 0 \"x\" 0x100000000",
       "'0x100000000' is out of range (a colour is from 0 to 0xFFFFFFFF) (expected: expect hud "
       "X Y \"TEXT\" [COLOUR])"},
      {"expect hud 0 0 \"x\" -1",
       "'-1' is out of range (a colour is from 0 to 0xFFFFFFFF) (expected: expect hud X Y "
       "\"TEXT\" [COLOUR])"},
      {"expect hud 0 0 \"x\" 0xGG",
       "'0xGG' is not an integer (expected: expect hud X Y \"TEXT\" [COLOUR])"},
      {"expect beacon Ship1 0 on",
       "'0' is out of range (it counts from 1 to 2147483647) (expected: expect beacon VESSEL N "
       "on|off)"},
      {"expect key K 4294967296",
       "'4294967296' is out of range (an integer here is from -2147483648 to 2147483647) "
       "(expected: expect key NAME RESULT)"},
      // Animation numbers, and the base's animations by name.
      {"expect anim Ship1 0 0",
       "'0' is out of range (it counts from 1 to 2147483647) (expected: expect anim VESSEL "
       "N|PART VALUE)"},
      {"expect anim Ship1 4294967297 0",
       "'4294967297' is out of range (it counts from 1 to 2147483647) (expected: expect anim "
       "VESSEL N|PART VALUE)"},
      {"expect anim Ship1 pad6.lift 0",
       "'pad6.lift' is neither an animation number nor a part of the base (pad1.lift, "
       "pad1.doors, pad1.doors.b, pad1.hatch, pad1.hatch.b, ... pad5, airlock1.door ... "
       "airlock5.door, main.door, main.door.stage1, main.door.left) (expected: expect anim "
       "VESSEL N|PART VALUE)"},
      {"expect anim Ship1 \"pad1.lift\" 0",
       "'pad1.lift' is not an integer (expected: expect anim VESSEL N|PART VALUE)"},
      // Keys.
      {"key F13",
       "unknown key 'F13' (Esc, a digit, a letter or 0xNN, with ctrl+, shift+ or alt+) "
       "(expected: key NAME)"},
      {"key ctrl+",
       "unknown key 'ctrl+' (Esc, a digit, a letter or 0xNN, with ctrl+, shift+ or alt+) "
       "(expected: key NAME)"},
      {"key 0x123",
       "unknown key '0x123' (Esc, a digit, a letter or 0xNN, with ctrl+, shift+ or alt+) "
       "(expected: key NAME)"},
      {"expect key win+K 1",
       "unknown key 'win+K' (Esc, a digit, a letter or 0xNN, with ctrl+, shift+ or alt+) "
       "(expected: expect key NAME RESULT)"},
      // Texts, switches and the checks of one command.
      {"expect hud 1 2 plain",
       "'plain' must be a text in double quotes (expected: expect hud X Y \"TEXT\" [COLOUR])"},
      {"spawn Visitor V2 Base1 1 2 3 STATUS",
       "'STATUS' must be a text in double quotes (expected: spawn CLASS NAME BASE X Y Z "
       "[\"LINE\" ...])"},
      {"ground Ship1 maybe", "'maybe' must be on or off (expected: ground VESSEL on|off)"},
      {"ground Ship1 \"on\"", "'on' must be on or off (expected: ground VESSEL on|off)"},
      {"picture base.png",
       "the picture is an SVG file: its name ends in .svg (expected: picture FILE.svg)"},
      {"picture .svg",
       "the picture is an SVG file: its name ends in .svg (expected: picture FILE.svg)"},
      {"expect record c.cfg age \"old\"",
       "the age is an integer (expected: expect record PATH FIELD VALUE)"},
      {"expect record c.cfg name Jory",
       "the name is a text in double quotes (expected: expect record PATH FIELD VALUE)"},
      {"expect record c.cfg colour 3",
       "unknown record field 'colour' (name, mesh, age, pulse, param, weight, reserved, eject) "
       "(expected: expect record PATH FIELD VALUE)"},
      {"expect record c.cfg age 4294967296",
       "'4294967296' is out of range (the age is an integer from -2147483648 to 2147483647) "
       "(expected: expect record PATH FIELD VALUE)"},
      // Quoting: the line cannot be split, so no grammar is shown.
      {"expect debug \"open", "a quoted text is not closed: \"open"},
      {"expect debug \"a \\n b\"", "unknown escape \\n in a quoted text (only \\\" and \\\\)"},
      {"expect debug \"x\"y", "a quoted text must be followed by a blank"},
      {"expect debug x\"y\"", "a double quote inside a word: \"y\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptLine line;
    bool empty = false;
    std::string error;
    // Only the return value and the message count for a bad line. What is left in line and empty
    // is not checked, so no caller should lean on it.
    EXPECT_FALSE(qorsim::ParseLine(c.line, 1, &line, &empty, &error));
    EXPECT_EQ(error, c.error);
  }
}

// A script is checked whole before anything runs; every bad line is told at
// once, with its file and line.
TEST(Scripts, EveryBadLineIsToldAtOnceWithItsFileAndLine) {
  std::vector<ScriptLine> lines;
  std::string error;
  EXPECT_FALSE(qorsim::ParseScript("run 1\nfly 2\nexpect vessel Ship1\nrun soon\n\nkey F13\n",
                                   "scripts/s.qs", &lines, &error));
  // Messages stand in the order of the script, parted by a line end, with none after the last.
  EXPECT_EQ(error,
            "scripts/s.qs:2: unknown line 'fly'\n"
            "scripts/s.qs:4: 'soon' is not a number (expected: run SECONDS)\n"
            "scripts/s.qs:6: unknown key 'F13' (Esc, a digit, a letter or 0xNN, with ctrl+, "
            "shift+ or alt+) (expected: key NAME)");
  // The two good lines were parsed, yet they must not be handed over: half a script would run
  // against a world the missing lines never prepared.
  EXPECT_TRUE(lines.empty()) << "a refused script leaves nothing to run";
}

// The script opens with a UTF-8 byte order mark, ends its lines with CR LF and has no line end
// after the last one. None of this may shift a number or leak into a line's source.
TEST(Scripts, LinesKeepTheirNumbersPastCommentsMarksAndLineEnds) {
  std::vector<ScriptLine> lines;
  std::string error;
  ASSERT_TRUE(qorsim::ParseScript("\xEF\xBB\xBF# the tour\r\n\r\nexpect vessel Ship1\r\nrun 1",
                                  "s.qs", &lines, &error))
      << error;
  // Four lines go in and two come out: the comment behind the mark and the blank line are dropped,
  // but they still count, so the first line kept is number 3.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].number, 3);
  // The comparison is exact, so a carriage return left at the end would fail it.
  EXPECT_EQ(lines[0].source, "expect vessel Ship1");
  EXPECT_EQ(lines[1].number, 4);
  EXPECT_EQ(lines[1].source, "run 1");
  // The mark counts only at the start.
  EXPECT_FALSE(qorsim::ParseScript("run 1\n\xEF\xBB\xBFrun 2\n", "s.qs", &lines, &error));
  // The mark becomes part of the first word, which then names no command. Its bytes appear in the
  // message as they are, unlike the control character 0x7F, which is written out as \x7F.
  EXPECT_EQ(error, "s.qs:2: unknown line '\xEF\xBB\xBFrun'");
}

// The help lists each line by its grammar, and a line is found by the
// grammar's first words: they must be the command's name.
TEST(LineTable, EachGrammarStartsWithItsOwnNameAndNoNameIsTaken) {
  // Gathers the names seen so far; insert reports false in second when a name is already there.
  std::set<std::string> names;
  for (const qorsim::Command& c : qorsim::Commands()) {
    SCOPED_TRACE(c.grammar);
    const std::string name = c.name, grammar = c.grammar;
    EXPECT_TRUE(names.insert(name).second) << "two commands named " << name;
    // Compares only as many characters as the name has, so the arguments that follow in the
    // grammar play no part.
    EXPECT_EQ(grammar.compare(0, name.size(), name), 0);
    // The name must end where a word of the grammar ends. Without this, "expect key" would also
    // match a grammar that starts with "expect keyup", since the one is a prefix of the other.
    EXPECT_TRUE(grammar.size() == name.size() || grammar[name.size()] == ' ');
  }
}

}  // namespace
