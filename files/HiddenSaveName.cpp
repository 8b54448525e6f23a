// The names of the hidden files a save writes beside its target.

#include "files/HiddenSaveName.h"

#include <array>

namespace setarmour {

namespace {

constexpr char kDigits[] = "0123456789abcdef";

// The value of a lowercase hexadecimal digit, or -1.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One SplitMix64 step. The xor-shifts and the odd multipliers can each be undone, so two different
// inputs give two different results.
std::uint64_t Mixed(std::uint64_t bits) {
  bits += 0x9e3779b97f4a7c15ULL;
  bits = (bits ^ (bits >> 30)) * 0xbf58476d1ce4e5b9ULL;
  bits = (bits ^ (bits >> 27)) * 0x94d049bb133111ebULL;
  return bits ^ (bits >> 31);
}

// The check of a name's four first fields.
std::uint32_t Check(const std::array<std::uint32_t, 4>& fields) {
  std::uint64_t bits = 0x5e7a4d0c2b1f3e97ULL;  // the program's own key
  // Each field is mixed into the state left by those before it, so their order counts. Changing
  // the key or this order makes names from earlier saves fail the check.
  for (const std::uint32_t field : fields) bits = Mixed(bits ^ field);
  return static_cast<std::uint32_t>(bits ^ (bits >> 32));
}

void AppendField(std::string& name, std::uint32_t field) {
  // Highest digit first, with leading zeros kept: 0x2a becomes "0000002a". HiddenSaveNameMaker
  // cuts fields by position and needs this width.
  for (int shift = 28; shift >= 0; shift -= 4) name.push_back(kDigits[(field >> shift) & 15]);
}

}  // namespace

std::string HiddenSaveName(const HiddenSaveMaker& maker, std::uint32_t salt) {
  const std::array<std::uint32_t, 4> fields = {maker.machine, maker.boot, maker.process, salt};
  std::string name;
  name.reserve(kHiddenSaveNameSize);
  name.append(kHiddenSavePrefix);
  for (const std::uint32_t field : fields) AppendField(name, field);
  AppendField(name, Check(fields));
  name.append(kHiddenSaveEnding);
  return name;
}

std::optional<HiddenSaveMaker> HiddenSaveNameMaker(std::string_view name) {
  // Tested first because it keeps the substr positions and the subtraction below in range.
  if (name.size() != kHiddenSaveNameSize) return std::nullopt;
  if (name.substr(0, kHiddenSavePrefix.size()) != kHiddenSavePrefix) return std::nullopt;
  if (name.substr(name.size() - kHiddenSaveEnding.size()) != kHiddenSaveEnding) {
    return std::nullopt;
  }
  std::array<std::uint32_t, 5> fields{};
  const std::string_view digits = name.substr(kHiddenSavePrefix.size(), kHiddenSaveDigits);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const int value = DigitValue(digits[i]);
    if (value < 0) return std::nullopt;
    // Digits 0 to 7 fill fields[0], and 32 to 39 fill fields[4], the check.
    fields[i / 8] = (fields[i / 8] << 4) | static_cast<std::uint32_t>(value);
  }
  if (Check({fields[0], fields[1], fields[2], fields[3]}) != fields[4]) return std::nullopt;
  return HiddenSaveMaker{fields[0], fields[1], fields[2]};
}

std::uint32_t IdentityDigest(std::string_view bytes) {
  std::uint32_t digest = 2166136261U;
  for (const char c : bytes) {
    digest = (digest ^ static_cast<unsigned char>(c)) * 16777619U;
  }
  // 0 means an unknown start in HiddenSaveMaker, so a digest of 0 becomes 1.
  return digest == 0 ? 1 : digest;
}

bool HiddenSaveMakerEnded(const HiddenSaveMaker& maker, const HiddenSaveMaker& self,
                          bool (*running)(std::uint32_t process)) {
  if (maker.machine != self.machine) return false;
  // Comes before the comparison of starts, so an impossible id counts as not ended even when the
  // starts differ.
  if (maker.process == 0 || maker.process > 0x7fffffffU) return false;
  // Settled without asking `running`, since after a restart the same id may belong to another
  // process. With either start unknown, the process id decides.
  if (maker.boot != 0 && self.boot != 0 && maker.boot != self.boot) return true;
  return !running(maker.process);
}

}  // namespace setarmour
