/*
 * Turns a player's name from stored UTF-8 into text that can be drawn from left to right. The
 * bytes become code points, a scan looks for letters of the Arabic blocks, and only if it finds
 * one does fribidi join and reorder them before they are encoded again. A name that is broken
 * UTF-8 or has no such letter comes back byte for byte.
 */
#include "apps/orvanel/ui/NameText.h"

#include <fribidi.h>

#include <vector>

namespace orv::app::ui {
namespace {

// UTF-8 to code points; false on a broken sequence.
bool Decode(std::string_view s, std::vector<FriBidiChar>& out) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the number n of continuation bytes, or -1 if it can't start a letter:
    // 0xD8 0xA7 has n = 1 and becomes 0x18 << 6 | 0x27 = U+0627.
    int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (n < 0) return false;
    FriBidiChar c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= n; ++k) {
      if (i + static_cast<size_t>(k) >= s.size()) return false;
      const auto cb = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cb & 0xC0) != 0x80) return false;
      c = (c << 6) | (cb & 0x3F);
    }
    out.push_back(c);
    i += static_cast<size_t>(n) + 1;
  }
  return true;
}

void Encode(FriBidiChar c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsArabic(FriBidiChar c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB50 && c <= 0xFC3F) ||
         (c >= 0xFE70 && c <= 0xFEFC);
}

}  // namespace

bool HasArabicLetters(std::string_view utf8) {
  std::vector<FriBidiChar> cps;
  if (!Decode(utf8, cps)) return false;
  for (FriBidiChar c : cps)
    if (IsArabic(c)) return true;
  return false;
}

std::string ShapeName(std::string_view utf8) {
  std::vector<FriBidiChar> in;
  if (!Decode(utf8, in) || in.empty()) return std::string(utf8);
  bool arabic = false;
  for (FriBidiChar c : in) arabic = arabic || IsArabic(c);
  if (!arabic) return std::string(utf8);
  std::vector<FriBidiChar> visual(in.size() + 1);
  // The name is laid out from the right even if it begins with Latin letters.
  FriBidiParType base = FRIBIDI_PAR_RTL;
  const auto len = static_cast<FriBidiStrIndex>(in.size());
  // Arabic joining and the presentation forms are part of the default flags with shaping on.
  if (!fribidi_log2vis(in.data(), len, &base, visual.data(), nullptr, nullptr, nullptr)) return std::string(utf8);
  std::string out;
  // The visual text keeps the length of the input: where two letters merge into one ligature,
  // fribidi fills the spare place with U+FEFF, which is dropped here.
  for (FriBidiStrIndex i = 0; i < len; ++i)
    if (visual[static_cast<size_t>(i)] != 0xFEFF) Encode(visual[static_cast<size_t>(i)], out);
  return out;
}

float NameLabel(Widgets& w, std::string_view name, float x, float y, float width, Type type, sdl::Rgba c,
                sdl::Align align) {
  // Shaping comes before the fit because joined forms differ in width from separate letters.
  return w.Label(w.Fit(ShapeName(name), width, type), x, y, type, c, align);
}

}  // namespace orv::app::ui
