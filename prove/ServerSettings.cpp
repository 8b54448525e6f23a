/*
 * Reads and rewrites settings text in one pass over its lines, keeping track of the section each
 * line stands in. SettingOf and RewrittenSettings both rely on SectionOf and KeyOf, so they agree
 * on which lines set a key. ProofSettings makes the list of keys and values in the form that
 * RewrittenSettings takes.
 */
#include "prove/ServerSettings.h"

#include "prove/ScriptText.h"

namespace setarmour {

namespace {

// The key a settings line sets, blanks around it dropped; empty for a
// comment, a section head or a line without '='.
std::string_view KeyOf(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  if (text.empty() || text.substr(0, 2) == "//" || text.front() == '[') return {};
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return {};
  return TrimBlanks(text.substr(0, equals));
}

// The value of a line that sets a key, without a trailing comment.
std::string_view ValueOf(std::string_view line) {
  // Splits at the first '=', so "A=b=c" has the value "b=c".
  std::string_view value = line.substr(line.find('=') + 1);
  const std::size_t comment = value.find("//");
  if (comment != std::string_view::npos) value = value.substr(0, comment);
  return TrimBlanks(value);
}

// The section a head line opens, such as "SPHERE" or "WEBPAGE 1"; empty
// for any other line.
std::string_view SectionOf(std::string_view line) {
  const std::string_view text = TrimBlanks(line);
  if (text.empty() || text.front() != '[') return {};
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos) return {};
  return TrimBlanks(text.substr(1, close - 1));
}

// The head of a web page section carries more text after the word, as in "WEBPAGE 1", so its start
// is enough; SERVERS has to match whole.
bool IsLeftOut(std::string_view section) {
  return EqualsNoCase(section, "SERVERS") || StartsWithNoCase(section, "WEBPAGE");
}

}  // namespace

std::optional<std::string> SettingOf(std::string_view ini, std::string_view key) {
  std::optional<std::string> value;
  bool in_sphere = false;
  for (std::string_view line : ScriptLines(ini)) {
    if (const std::string_view section = SectionOf(line); !section.empty()) {
      in_sphere = EqualsNoCase(section, "SPHERE");
      continue;
    }
    // No early return: a later line that sets the key overwrites the value found before.
    if (in_sphere && EqualsNoCase(KeyOf(line), key)) value = std::string(ValueOf(line));
  }
  return value;
}

std::string RewrittenSettings(std::string_view ini, const std::vector<SettingValue>& values) {
  std::vector<std::string> lines;
  // Marks the values that some line already took, so that only the others are added at the end.
  std::vector<bool> set(values.size(), false);
  bool in_sphere = false;
  bool left_out = false;
  std::size_t sphere_head = lines.size();
  bool has_sphere = false;
  for (std::string_view line : ScriptLines(ini)) {
    if (const std::string_view section = SectionOf(line); !section.empty()) {
      in_sphere = EqualsNoCase(section, "SPHERE");
      left_out = IsLeftOut(section);
      if (in_sphere && !has_sphere) {
        has_sphere = true;
        // The head itself is pushed further down, at index lines.size(), so the place right after
        // it is one more. Later [SPHERE] heads leave this alone.
        sphere_head = lines.size() + 1;
      }
    }
    // The flag was set by the section's own head, so the head goes with its lines.
    if (left_out) continue;
    std::string kept(line);
    if (in_sphere) {
      const std::string_view key = KeyOf(line);
      for (std::size_t k = 0; k < values.size() && !key.empty(); ++k) {
        if (!EqualsNoCase(key, values[k].first)) continue;
        // Replaces the whole line, a trailing comment included. Each line that sets the key gets
        // the value, so it doesn't matter which of several the server heeds.
        kept = values[k].first + "=" + values[k].second;
        set[k] = true;
      }
    }
    lines.push_back(std::move(kept));
  }
  std::vector<std::string> added;
  // Without a [SPHERE] section no value was set, so the new head and all the values go in front of
  // the first line.
  if (!has_sphere) added.emplace_back("[SPHERE]");
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (!set[k]) added.push_back(values[k].first + "=" + values[k].second);
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(has_sphere ? sphere_head : 0),
               added.begin(), added.end());
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<SettingValue> ProofSettings(std::string_view address, int port,
                                        std::string_view scripts, std::string_view client_files) {
  std::vector<SettingValue> values{
      {"AGREE", "1"},
      {"ServIP", std::string(address)},
      {"ServPort", std::to_string(port)},
      {"ScpFiles", std::string(scripts)},
      {"WorldSave", "save/"},
      {"AcctFiles", "accounts/"},
      {"Log", "logs/"},
      {"UseHttp", "0"},
      {"Secure", "0"},
      {"SavePeriod", "0"},
      {"BackupLevels", "0"},
      {"LogMask", "0fff00"},
  };
  // With no pair for MulFiles, RewrittenSettings keeps the shard's own line for it.
  if (!client_files.empty()) values.emplace_back("MulFiles", std::string(client_files));
  return values;
}

}  // namespace setarmour
