/*
 * Puts together the help text and reports wrong usage. Usage joins three fixed pieces with those
 * of the optional commands, which MetaCommand and ExtractCommand return as pointers; a null one
 * adds nothing.
 */
#include <cstdio>

#include "command.h"

namespace quorvane::cli {

namespace {

// Ends without a blank line so that the optional synopses continue the list directly; the blank
// line after them opens kDescription.
constexpr const char* kSynopsis =
    "Usage: quorvane-calc means bg|wg MEAN1 MEAN2 MSERROR\n"
    "       quorvane-calc f bg|wg F DF_EFFECT DF_ERROR\n"
    "       quorvane-calc table UL UR LL LR\n"
    "       quorvane-calc chisq df1|dfgt1 CHISQ N\n"
    "       quorvane-calc batch [FILE]\n";

// The closing blank line sets off whatever follows, an optional description or the exit status.
constexpr const char* kDescription =
    "\n"
    "Turns reported statistics into the effect sizes d and r, exactly as the Quorvane window "
    "does:\n"
    "results are truncated to four decimals (chi-square to three), never rounded. Numbers are "
    "read\n"
    "with the decimal separator of the locale (LC_ALL, LC_NUMERIC, LANG); the cells of a table "
    "are\n"
    "read leniently, always with a full stop.\n"
    "\n"
    "One calculation prints NAME<TAB>TEXT lines (d, r, chisq). On an error it prints what came\n"
    "before it, then 'quorvane-calc: error N: DESCRIPTION' on standard error, and exits 1.\n"
    "\n"
    "batch reads one record per line from FILE or standard input, fields separated by tabs:\n"
    "  means<TAB>bg|wg<TAB>MEAN1<TAB>MEAN2<TAB>MSERROR\n"
    "  f<TAB>bg|wg<TAB>F<TAB>DF_EFFECT<TAB>DF_ERROR\n"
    "  table<TAB>-<TAB>UL<TAB>UR<TAB>LL<TAB>LR\n"
    "  chisq<TAB>df1|dfgt1<TAB>CHISQ<TAB>N\n"
    "and writes one line per record: the result texts separated by tabs (f leaves the first empty\n"
    "when there is no d), ending in 'error N' where the calculation failed, or\n"
    "'invalid record: REASON'. The exit status is 1 when a record was invalid.\n"
    "\n";

// Kept apart from kDescription because it has to come after the optional descriptions.
constexpr const char* kExitStatus =
    "Exit status: 0 success, 1 calculation error, invalid record or failed meta row, 2 usage or\n"
    "input error.\n";

}  // namespace

std::string Usage() {
  std::string text = kSynopsis;
  // The commands are gone through twice, as all synopses stand before the first description.
  for (const Command* command : {MetaCommand(), ExtractCommand()}) {
    if (command) text += command->synopsis;
  }
  text += kDescription;
  for (const Command* command : {MetaCommand(), ExtractCommand()}) {
    if (command) text += command->description;
  }
  text += kExitStatus;
  return text;
}

// Takes the reason without program name or line end, and does not exit itself: it returns 2, the
// usage status promised in kExitStatus, for the caller to pass on.
int UsageError(const std::string& reason) {
  std::fprintf(stderr, "quorvane-calc: %s (see quorvane-calc --help)\n", reason.c_str());
  return 2;
}

}  // namespace quorvane::cli
