// Menu entry 11: slope and intercept of the ideal time-averaged BUN, kept
// as typed.
#include "config/config_file.h"
#include "kvtool/error_report.h"
#include "kvtool/tool.h"
#include "text/numtext.h"

namespace kv {

namespace {

// A parameter text the main program can use: a leading number that is not 0
// and fits single precision, and no double quote (KELVIDA.DTA cannot carry it).
bool usable(const std::string& text) {
  if (!storableItem(text)) return false;
  try {
    return numericValue(text) != 0;
  } catch (const Failure& f) {
    if (f.number != kOverflow) throw;
    return false;
  }
}

// One parameter prompt. False when the user quits with Q.
bool askParameter(KvTool& tool, const char* prompt, bool question, const char* fallback,
                  std::string* text) {
  Console& c = tool.console;
  for (;;) {
    c.newline();
    std::string answer = c.inputLine(prompt, question);
    if (answer == "Q" || answer == "q") return false;
    if (!answer.empty()) *text = answer;
    if (answer == "R" || answer == "r") *text = fallback;
    if (usable(*text)) return true;
    c.print("\a");
    c.newline();
  }
}

}  // namespace

void modelParameterScreen(KvTool& tool) {
  Console& c = tool.console;
  ModelParameterTexts& p = tool.config.parameters;
  c.cls();
  c.locate(2, 15);
  c.printLine("IDEAL TAC = " + p.slope + " * pcr + " + p.intercept);
  c.newline();
  c.printLine("CURRENT VALUES: ");
  c.printLine("       SLOPE = " + p.slope);
  c.printLine("   INTERCEPT = " + p.intercept);
  c.newline();
  c.printLine("DEFAULT VALUES FOR SLOPE = 0.40, INTERCEPT = 0.10");
  c.newline();
  c.printLine("     PRESS 'RETURN' TO LEAVE UNCHANGED, 'R' FOR DEFAULT VALUES, 'Q' TO QUIT");
  ModelParameterTexts typed = p;
  if (!askParameter(tool, "ENTER NEW VALUE FOR SLOPE: ", false, "0.40", &typed.slope)) return;
  if (!askParameter(tool, "ENTER NEW VALUE FOR INTERCEPT: ", true, "0.10", &typed.intercept))
    return;
  p = typed;
  writeConfig(tool);
}

}  // namespace kv
