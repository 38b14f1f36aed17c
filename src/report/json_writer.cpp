/*
 * Streams JSON into the report's text token by token, without building a tree first. Keys, values
 * and opening brackets go through BeforeValue, which consults the stack of open levels and writes
 * the comma, space or line break that is due. Callers must pair each Begin with its End and follow
 * each Key with one value, since nothing here checks either. Text is handed on only at line
 * breaks, so the tail stays behind for the caller to flush.
 */
#include "report/json_writer.h"

#include "platform/float_chars.h"

#include <charconv>
#include <cmath>

namespace vyr {

// HandOn may empty the text, so no position in Out stays valid across this call. With two levels
// open the new line starts with four spaces.
void TJsonWriter::NewLine() {
  Output.HandOn();
  Out.push_back('\n');
  Out.append(2 * Levels.size(), ' ');
}

void TJsonWriter::BeforeValue() {
  // The key has already written the separator, so its value follows on the same line.
  if (AfterKey) {
    AfterKey = false;
    return;
  }
  if (Levels.empty()) return;
  TLevel& L = Levels.back();
  if (!L.Empty) Out.push_back(',');
  if (L.Inline) {
    if (!L.Empty) Out.push_back(' ');
  } else {
    NewLine();
  }
  L.Empty = false;
}

void TJsonWriter::BeginObject() {
  BeforeValue();
  Out.push_back('{');
  Levels.push_back({Levels.empty() ? false : Levels.back().Inline, true});
}

void TJsonWriter::EndObject() {
  const TLevel L = Levels.back();
  // Popped before the line break, so that the closing bracket is indented like the line that
  // opened it. An empty object stays as {}.
  Levels.pop_back();
  if (!L.Empty && !L.Inline) NewLine();
  Out.push_back('}');
}

void TJsonWriter::BeginArray(bool Inline) {
  BeforeValue();
  Out.push_back('[');
  Levels.push_back({Inline || (!Levels.empty() && Levels.back().Inline), true});
}

void TJsonWriter::EndArray() {
  const TLevel L = Levels.back();
  Levels.pop_back();
  if (!L.Empty && !L.Inline) NewLine();
  Out.push_back(']');
}

void TJsonWriter::Key(std::string_view Name) {
  BeforeValue();
  Quote(Name);
  Raw(": ");
  AfterKey = true;
}

void TJsonWriter::String(std::string_view Bytes) {
  BeforeValue();
  Quote(Bytes);
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view Bytes) {
  // Plain char may be signed; without the cast, bytes from 0x80 up could compare as negative.
  const auto At = [&](std::size_t I) { return static_cast<unsigned char>(Bytes[I]); };
  std::size_t I = 0;
  while (I < Bytes.size()) {
    const unsigned char B = At(I);
    if (B < 0x80) {
      ++I;
      continue;
    }
    std::size_t More;
    unsigned char Low = 0x80, High = 0xBF; // the allowed range of the second byte
    if (B >= 0xC2 && B <= 0xDF)
      More = 1;
    else if (B >= 0xE0 && B <= 0xEF) {
      More = 2;
      if (B == 0xE0) Low = 0xA0;  // overlong
      if (B == 0xED) High = 0x9F; // surrogates
    } else if (B >= 0xF0 && B <= 0xF4) {
      More = 3;
      if (B == 0xF0) Low = 0x90;  // overlong
      if (B == 0xF4) High = 0x8F; // above U+10FFFF
    } else
      return false;
    // I + More is the index of the sequence's last byte. A lead byte C3 at index 4 of 5 bytes
    // gives 4 + 1 >= 5: cut off, so invalid.
    if (I + More >= Bytes.size()) return false;
    if (At(I + 1) < Low || At(I + 1) > High) return false;
    for (std::size_t K = 2; K <= More; ++K)
      if ((At(I + K) >> 6) != 2) return false;
    I += More + 1;
  }
  return true;
}

void TJsonWriter::Path(std::string_view Bytes) {
  BeforeValue();
  Quote(Bytes, IsValidUtf8(Bytes));
}

void TJsonWriter::Quote(std::string_view Bytes, bool Utf8) {
  Out.push_back('"');
  for (const char C : Bytes) {
    const unsigned char B = static_cast<unsigned char>(C);
    switch (B) {
    case '"':
      Raw("\\\"");
      break;
    case '\\':
      Raw("\\\\");
      break;
    case '\b':
      Raw("\\b");
      break;
    case '\f':
      Raw("\\f");
      break;
    case '\n':
      Raw("\\n");
      break;
    case '\r':
      Raw("\\r");
      break;
    case '\t':
      Raw("\\t");
      break;
    default:
      if (B < 0x20) {
        static const char Hex[] = "0123456789abcdef";
        Raw("\\u00");
        Out.push_back(Hex[B >> 4]);
        Out.push_back(Hex[B & 15]);
      } else if (B < 0x80 || Utf8) {
        Out.push_back(C);
      } else { // Latin-1 character as UTF-8
        // Two bytes cover all of 0x80 to 0xFF: 0xE9 becomes 0xC3 0xA9.
        Out.push_back(static_cast<char>(0xC0 | (B >> 6)));
        Out.push_back(static_cast<char>(0x80 | (B & 0x3F)));
      }
    }
  }
  Out.push_back('"');
}

void TJsonWriter::Bool(bool V) {
  BeforeValue();
  Raw(V ? "true" : "false");
}

void TJsonWriter::Null() {
  BeforeValue();
  Raw("null");
}

void TJsonWriter::Int(int64_t V) {
  BeforeValue();
  // A 64-bit integer takes at most 20 characters with its sign, so the conversion cannot run out
  // of room.
  char Buf[32];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, V);
  Out.append(Buf, R.ptr);
}

void TJsonWriter::UInt(uint64_t V) {
  BeforeValue();
  char Buf[32];
  const auto R = std::to_chars(Buf, Buf + sizeof Buf, V);
  Out.append(Buf, R.ptr);
}

namespace {
// String writes the separator itself, so callers must ask this before their own BeforeValue, or
// the separator would be written twice.
template <typename T> bool NonFinite(TJsonWriter& W, T V) {
  if (std::isnan(V)) {
    W.String("nan");
    return true;
  }
  if (std::isinf(V)) {
    W.String(V < 0 ? "-inf" : "inf");
    return true;
  }
  return false;
}
} // namespace

void TJsonWriter::Extended(long double V) {
  if (NonFinite(*this, V)) return;
  BeforeValue();
  char Buf[64];
  // 21 digits are enough to read an 80-bit extended value back exactly; for a Single, 9 are.
  Out.append(Buf, GeneralChars(Buf, Buf + sizeof Buf, V, 21));
}

void TJsonWriter::Single(float V) {
  if (NonFinite(*this, V)) return;
  BeforeValue();
  char Buf[48];
  Out.append(Buf, GeneralChars(Buf, Buf + sizeof Buf, V, 9));
}

void TJsonWriter::Double(double V) {
  if (NonFinite(*this, V)) return;
  BeforeValue();
  char Buf[48];
  Out.append(Buf, ShortestChars(Buf, Buf + sizeof Buf, V));
}

} // namespace vyr
