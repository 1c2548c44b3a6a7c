// The window's look as constants: colours, sizes and borders that the Qt window and the web page
// both draw with. Data only, no toolkit; the page takes them as CSS custom properties.
#pragma once

#include <array>

namespace quorvane::form {

struct Rgb {
  int r, g, b;
};

// The orange of the window, shown between the panels and behind the picture.
inline constexpr Rgb kOrange{255, 128, 0};
// The layout's colours are fixed, so it brings its own text colours too: under a dark desktop
// theme the panels stay bright and their text must stay dark.
inline constexpr Rgb kText{0, 0, 0};
inline constexpr Rgb kSelection{0, 0, 128};
inline constexpr Rgb kSelectedText{255, 255, 255};
// The page's own boxes and buttons (the desktop window leaves these to the desktop's style), and
// what surrounds the window in a dark browser.
inline constexpr Rgb kBoxBorder{118, 118, 118};
inline constexpr Rgb kButtonFace{239, 239, 239};
inline constexpr Rgb kDarkSurround{30, 30, 30};
inline constexpr int kBorderPixels = 1;
inline constexpr int kButtonRadiusPixels = 2;
inline constexpr int kFocusOutlinePixels = 2;

// The layout is in twips: 15 to a pixel at zoom 1.
inline constexpr int kTwipsPerPixel = 15;
// The window's own font, which the caveat note uses: the old toolkit's default, 8 pt regular.
inline constexpr double kDefaultPoints = 8.0;
// Below this share of its nominal size a one-line result is no longer comfortably legible, and
// wrapping it (in a larger size) reads better than shrinking it further.
inline constexpr double kLegibleShare = 0.65;

// The picture of the critical values: its size in pixels, the nominal size of its bold lines and
// their left margin.
inline constexpr int kPictureWidth = 305, kPictureHeight = 296;
inline constexpr int kPictureLinePixels = 40;
inline constexpr int kPictureMargin = 12;

// The web page's switch between the window and the study sheet, above the window: its height, so
// that the page sizes the window without measuring the switch before it is ready.
inline constexpr int kViewSwitchPixels = 28;

}  // namespace quorvane::form
