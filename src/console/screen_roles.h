#pragma once
// The words of the screens of both programs: what a colour, a row and a
// frame glyph mean there. A screen names the role (`kUnitColour`), not the
// colour's number; a position that belongs to one screen's layout alone
// stays a number in that screen.

namespace kv {

// The text colours of the PC screen by number: 0 to 7 as foreground and
// background, 8 to 15 the bright foregrounds.
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kMagenta = 5;
inline constexpr int kBrown = 6;
inline constexpr int kLightGrey = 7;
inline constexpr int kLightRed = 12;
inline constexpr int kBrightWhite = 15;

// Foreground colours by what they show; the background stays as it is.
inline constexpr int kQuestionColour = kGreen;      // a question, a field's label
inline constexpr int kAnswerColour = kCyan;         // an answer, a field's value
inline constexpr int kMenuColour = kCyan;           // menu entries, a choice line's words
inline constexpr int kHeadingColour = kRed;         // a screen's heading
inline constexpr int kFrameColour = kRed;           // the frame of a menu
inline constexpr int kUnitColour = kBrown;          // the unit behind a value
inline constexpr int kPromptColour = kBrown;        // "SELECTION = " and like prompts
inline constexpr int kPlainColour = kLightGrey;     // plain text
inline constexpr int kResultColour = kBrightWhite;  // a value just calculated or looked up
inline constexpr int kTypedColour = kBrightWhite;   // the character just typed
inline constexpr int kWarningColour = kLightRed;    // a value below its minimum, beside its '*'

// A foreground on a background, set together.
struct ColourPair {
  int fg;
  int bg;
};
constexpr ColourPair onBlack(int fg) { return {fg, kBlack}; }

// plain text on black
inline constexpr ColourPair kNormal{kLightGrey, kBlack};
// a name or value boxed in a line, the key bar, "INSERT"
inline constexpr ColourPair kInverse{kBlack, kLightGrey};
// a key to press in a choice line
inline constexpr ColourPair kKeyCap{kBlack, kRed};
// printed, but not seen
inline constexpr ColourPair kHidden{kBlack, kBlack};
// the frame of the keys F1 shows
inline constexpr ColourPair kHelpColours{kBrightWhite, kBlue};

// The status rows at the foot of every screen: progress, messages, the key
// bar and short prompts. Row 25 lies outside the scrolling window.
inline constexpr int kUpperStatusRow = 24;
inline constexpr int kLowerStatusRow = 25;
inline constexpr int kKeyBarRow = kUpperStatusRow;
// A status row is cleared in columns 1 to 79; column 80 is left alone.
inline constexpr int kStatusRowBlanks = 79;
// The middle row, where a screen with one notice or one question writes it.
inline constexpr int kNoticeRow = 12;

// Frame glyphs of the PC character set.
namespace glyph {
inline constexpr char kTopLeft = '\xC9';      // 201
inline constexpr char kTopRight = '\xBB';     // 187
inline constexpr char kBottomLeft = '\xC8';   // 200
inline constexpr char kBottomRight = '\xBC';  // 188
inline constexpr char kEdge = '\xCD';         // 205, the double horizontal line
inline constexpr char kSide = '\xBA';         // 186, the double vertical line
inline constexpr char kRule = '\xC4';         // 196, the single horizontal line
inline constexpr char kBlock = '\xDB';        // 219, the full block
}  // namespace glyph

}  // namespace kv
