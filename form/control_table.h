// The 43 controls of Form1 as one constant table: name, kind, caption, place and size in twips,
// tab index, back colour, font, and what a screen reader says of it. Data only, no toolkit: the
// Qt window and the web page each make their controls from it with one loop.
#pragma once

#include <array>

#include "look.h"

namespace quorvane::form {

enum class ControlKind { Label, TextBox, Button, Picture };

enum class Back { NoBack, Green, Yellow, Teal, Lavender, WhiteField };

// The colour behind a control; NoBack shows the window's orange.
constexpr Rgb ColourOf(Back back) {
  switch (back) {
    case Back::Green:
      return {0, 255, 0};
    case Back::Yellow:
      return {255, 255, 0};
    case Back::Teal:
      return {0, 192, 192};
    case Back::Lavender:
      return {192, 192, 255};
    case Back::WhiteField:
      return {255, 255, 255};
    case Back::NoBack:
      break;
  }
  return kOrange;
}

struct FontSpec {
  double points;  // 0: the window's default font
  bool bold;
};
inline constexpr FontSpec kBold108{10.8, true};
inline constexpr FontSpec kBold96{9.6, true};
inline constexpr FontSpec kBold78{7.8, true};
inline constexpr FontSpec kWindowFont{0, false};
inline constexpr FontSpec kNoFont{0, false};

struct ControlSpec {
  const char* name;
  ControlKind kind;
  const char* caption;
  int left, top, width, height;  // twips
  int tab_index;                 // place in the focus chain, in reading order; -1: never focused
  Back back;
  FontSpec font;
  // Inputs and buttons: their accessible name. Output labels: their accessible description
  // (their name is the value they show). Null for the fixed labels, which read their caption.
  const char* accessible;
};

inline constexpr const char* kCaveat =
    "Caveat:  You will notice small (<.03) differences from the results using the two "
    "computational approaches.  These are due to the use of \"approximation\" formulas to compute "
    "r when starting from means and the MSerror.";

using enum ControlKind;
using enum Back;

// clang-format off
inline constexpr std::array<ControlSpec, 43> kControls = {{
  // Green panel, left: effect size from F
  {"Label8",   Label,   "   F",                         840,  600,  612,  372, -1, Green, kBold108, nullptr},
  {"Text4",    TextBox, " ",                            1800, 600,  855,  405, 5, WhiteField, kBold108, "F"},
  {"Label9",   Label,   " df - effect",                 480,  1320, 1212, 372, -1, Green, kBold108, nullptr},
  {"Text8",    TextBox, " ",                            1800, 1320, 855,  405, 6, WhiteField, kBold108, "df - effect"},
  {"Label11",  Label,   "df - error",                   600,  1920, 1092, 372, -1, Green, kBold108, nullptr},
  {"Text5",    TextBox, " ",                            1800, 1920, 855,  405, 7, WhiteField, kBold108, "df - error"},
  {"Command3", Button,  " compute for    BG design ",   360,  2760, 1335, 495, 8,  NoBack, kBold78, "compute d and r from F, between-groups"},
  {"Command4", Button,  " compute for    WG design",    1800, 2760, 1335, 495, 9,  NoBack, kBold78, "compute d and r from F, within-groups"},
  {"Label12",  Label,   "  d =",                        960,  3600, 615,  375, -1, Green, kBold108, nullptr},
  {"Label14",  Label,   "",                             1560, 3600, 975,  375, -1, Green, kBold108, "d, from F"},
  {"Label13",  Label,   "  r =",                        960,  4200, 612,  372, -1, Green, kBold108, nullptr},
  {"Label15",  Label,   "",                             1440, 4200, 1092, 372, -1, Green, kBold108, "r, from F"},
  // Yellow panel, middle: effect size from two means and MSerror
  {"Label1",   Label,   " mean1 ",                      4200, 600,  972,  372, -1, Yellow, kBold108, nullptr},
  {"Text1",    TextBox, "",                             5520, 600,  855,  375, 0,   WhiteField, kBold108, "mean1"},
  {"Label2",   Label,   " mean2",                       4200, 1320, 972,  372, -1, Yellow, kBold108, nullptr},
  {"Text2",    TextBox, "",                             5520, 1320, 855,  375, 1,   WhiteField, kBold108, "mean2"},
  {"Label3",   Label,   "MSerror",                      4200, 2040, 972,  372, -1, Yellow, kBold108, nullptr},
  {"Text3",    TextBox, "",                             5520, 2040, 855,  375, 2,   WhiteField, kBold108, "MSerror"},
  {"Command1", Button,  "  compute for     BG design",  3840, 2760, 1455, 495, 3,  NoBack, kBold78, "compute d and r from means, between-groups"},
  {"Command2", Button,  " compute for    WG design",    5400, 2760, 1335, 495, 4,  NoBack, kBold78, "compute d and r from means, within-groups"},
  {"Label4",   Label,   " d =",                         4680, 3600, 495,  375, -1, Yellow, kBold108, nullptr},
  {"Label6",   Label,   "",                             5160, 3600, 1095, 375, -1, Yellow, kBold108, "d, from means"},
  {"Label5",   Label,   " r =",                         4680, 4200, 492,  372, -1, Yellow, kBold108, nullptr},
  {"Label7",   Label,   "",                             5160, 4200, 1092, 372, -1, Yellow, kBold108, "r, from means"},
  // Teal panel, right: r from chi-square and N, and the 2 x 2 table
  {"Label19",  Label,   " X\u00b2",                     7320, 480,  492,  372, -1, Teal, kBold108, nullptr},
  {"Text6",    TextBox, "",                             8040, 360,  975,  495, 10, WhiteField, kBold108, "chi-square"},
  {"Label20",  Label,   "N",                            9240, 480,  372,  372, -1, Teal, kBold108, nullptr},
  {"Text7",    TextBox, "",                             9840, 360,  1095, 495, 11, WhiteField, kBold108, "N"},
  {"Command6", Button,  "Compute   r for df = 1",       7440, 1080, 1455, 495, 12, NoBack, kBold96, "compute r from chi-square, df = 1"},
  {"Command7", Button,  "Compute r for df > 1",         9480, 1080, 1332, 492, 13, NoBack, kBold96, "compute r from chi-square, df greater than 1"},
  {"Label23",  Label,   "r = ",                         8280, 1800, 492,  372, -1, Teal, kBold108, nullptr},
  {"Label22",  Label,   "",                             8760, 1800, 1212, 372, -1, Teal, kBold108, "r, from chi-square and N"},
  {"ul",       TextBox, "",                             7560, 2760, 735,  495, 14, WhiteField, kBold108, "upper left cell"},
  {"ur",       TextBox, "",                             8520, 2760, 735,  495, 15, WhiteField, kBold108, "upper right cell"},
  {"ll",       TextBox, "",                             7560, 3480, 735,  495, 16, WhiteField, kBold108, "lower left cell"},
  {"lr",       TextBox, "",                             8520, 3480, 735,  495, 17, WhiteField, kBold108, "lower right cell"},
  {"Image1",   Picture, "",                             9480, 2760, 1380, 1752, -1, NoBack, kNoFont,
   "critical values of chi-square with one degree of freedom"},
  {"Command5", Button,  "Compute X\u00b2 and r",         7920, 4200, 1212, 495, 18, NoBack, kBold96, "compute chi-square and r from the 2 by 2 table"},
  {"Label25",  Label,   "X\u00b2 = ",                    7440, 4920, 492,  372, -1, Teal, kBold108, nullptr},
  {"Label24",  Label,   "",                             7920, 4920, 1212, 372, -1, Teal, kBold108, "chi-square, from the 2 by 2 table"},
  {"Label18",  Label,   "r = ",                         9360, 4920, 492,  372, -1, Teal, kBold108, nullptr},
  {"Label21",  Label,   "",                             9840, 4920, 1212, 372, -1, Teal, kBold108, "r, from the 2 by 2 table"},
  // Note under the green and yellow panels
  {"Label16",  Label,   kCaveat,                        840,  4680, 5895, 735, -1, Lavender, kWindowFont, nullptr},
}};
// clang-format on

// The picture of Image1: the critical values of chi-square with one degree of freedom, one line
// per probability. Written with a full stop; the window shows the locale's separator.
struct CriticalValue {
  const char* probability;
  const char* value;
};
inline constexpr std::array<CriticalValue, 5> kCriticalValues = {
    {{".05", "3.84"}, {".025", "5.02"}, {".01", "6.63"}, {".005", "7.88"}, {".001", "10.83"}}};

// Form1 itself: caption, client area and its place on the screen, in twips.
inline constexpr const char* kFormCaption = "Quorvane ";
inline constexpr int kFormLeft = 276, kFormTop = 3900, kFormWidth = 11520, kFormHeight = 5868;

}  // namespace quorvane::form
