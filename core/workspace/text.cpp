/*
 * Trims, splits, counts and lower-cases UTF-8 text. trim and text_lines return views into the
 * caller's buffer, which must outlive them, while to_lower_text builds a new string by measuring
 * each sequence from its first byte, decoding it, mapping the code point and encoding it again.
 * The one shared state is a locale handle made on first use.
 */
#include "core/workspace/text.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

namespace zv {
namespace {

// Length of the UTF-8 sequence that `lead` starts (input is valid UTF-8).
std::size_t sequence_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  return lead >= 0xC0 ? 2 : 1;
}

// The range from '\t' to '\r' takes in line feed, vertical tab and form feed. Bytes of multi-byte
// characters are 0x80 or above, so trimming cannot split one.
bool is_space(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// Writes the shortest form for the code point: 0x416 gives 0xC0 | 0x10 and 0x80 | 0x16, the bytes
// D0 96.
void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

std::uint32_t decode(std::string_view bytes, std::size_t at, std::size_t length) {
  // Where char is signed, a byte such as 0xD0 widens with its high bits set; the mask drops them.
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(bytes[at + i]) & 0xFF; };
  switch (length) {
    case 1:
      return byte(0);
    case 2:
      return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
      return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
      return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
             (byte(3) & 0x3F);
  }
}

// The C library's Unicode case table, independent of the process's locale.
locale_t unicode_ctype() {
  // Initialised once even with several threads, and kept for the life of the process. It is null
  // if the system cannot supply the locale, so callers check.
  static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

}  // namespace

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

bool is_blank(std::string_view text) {
  return trim(text).empty();
}

std::vector<std::string_view> text_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    // Without a further "\n", `end` is npos and the line is all that remains.
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::size_t count_text_lines(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t count = 0;
  for (char c : text) count += c == '\n' ? 1 : 0;
  // Agrees with text_lines: "a\nb" and "a\nb\n" both count 2.
  return text.back() == '\n' ? count : count + 1;
}

std::string to_lower_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) {
      out.push_back(lead >= 'A' && lead <= 'Z' ? static_cast<char>(lead + 32)
                                               : static_cast<char>(lead));
      ++at;
      continue;
    }
    std::size_t length = sequence_length(lead);
    // A sequence cut off by the end of the text is dropped, as decoding it would read past the
    // view.
    if (at + length > text.size()) break;
    std::uint32_t code = decode(text, at, length);
    if (code == 0x130) {
      out.append("i\xCC\x87");  // Capital I with dot above lowers to two code points.
    } else if (locale_t locale = unicode_ctype(); locale != static_cast<locale_t>(nullptr)) {
      append_utf8(out, static_cast<std::uint32_t>(towlower_l(static_cast<wint_t>(code), locale)));
    } else {
      // Without the locale, letters outside ASCII keep their case.
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

}  // namespace zv
