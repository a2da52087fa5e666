/*
 * Converts text both ways between the UTF-16 of Windows calls and JavaScript strings. Outgoing
 * text is measured up to its zero unit and handed over as UTF-16. An argument comes in as UTF-8
 * and is decoded here one character at a time, malformed input being replaced rather than refused.
 */
#include "addon/text.h"

#include <cstddef>

namespace {

size_t UnitCount(LPCWSTR text) {
  size_t count = 0;
  while (text[count] != 0) ++count;
  return count;
}

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at bytes[i], moving i past it.
char32_t DecodeUtf8(const std::string& bytes, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(bytes[i++]);
  if (lead < 0x80) return lead;
  size_t extra;
  char32_t code;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, code = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, code = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, code = lead & 0x07, minimum = 0x10000;
  } else {
    return kReplacement;
  }
  for (size_t k = 0; k < extra; ++k) {
    if (i >= bytes.size()) return kReplacement;
    const unsigned char next = static_cast<unsigned char>(bytes[i]);
    // The offending byte is not consumed, so it is read next as a lead: E2 41 gives U+FFFD, then
    // A.
    if ((next & 0xC0) != 0x80) return kReplacement;
    code = (code << 6) | (next & 0x3F);
    ++i;
  }
  // Catches overlong forms, values past Unicode's end and surrogates: C0 80 decodes to 0, below
  // its minimum of 0x80.
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
  return code;
}

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD.
WideString Utf8ToWide(const std::string& utf8) {
  WideString wide;
  // Enough for any input: no sequence yields more units than it has bytes.
  wide.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t code = DecodeUtf8(utf8, i);
    if (code < 0x10000) {
      wide.push_back(static_cast<WCHAR>(code));
    } else {
      // U+1F600 less 0x10000 is 0xF600, which splits into 0x3D and 0x200: the pair D83D DE00.
      wide.push_back(static_cast<WCHAR>(0xD800 + ((code - 0x10000) >> 10)));
      wide.push_back(static_cast<WCHAR>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    }
  }
  return wide;
}

}  // namespace

Napi::String ToJsString(Napi::Env env, LPCWSTR text) {
  if (text == nullptr || text[0] == 0) return Napi::String::New(env, "", 0);
  return Napi::String::New(env, reinterpret_cast<const char16_t*>(text), UnitCount(text));
}

WideString WideFromPtr(LPCWSTR text) {
  if (text == nullptr) return WideString();
  return WideString(text, UnitCount(text));
}

WideString ArgToWide(const Napi::CallbackInfo& info, int32_t index) {
  // A negative index widens to a huge one, which selects no argument: undefined.
  const Napi::Value value = info[static_cast<size_t>(static_cast<ptrdiff_t>(index))];
  return Utf8ToWide(value.As<Napi::String>().Utf8Value());
}
