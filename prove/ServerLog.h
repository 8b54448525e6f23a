#pragma once

// Reading the Sphere server's log: its lines without their times, the
// problems it logged about the scripts being proved, the place a line
// names, and the trace the scripts wrote with "serv.log T:TEXT".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace setarmour {

// The lines of a log file's bytes, the "HH:MM:" in front of each cut off.
[[nodiscard]] std::vector<std::string> LogLines(std::string_view bytes);

// True for an ERROR, WARNING, CRITICAL or FATAL line.
[[nodiscard]] bool IsProblemLine(std::string_view line);

// The script file and line a log line names right after its level or at
// its start, as "(NAME,LINE)": "ERROR:(knight.scp,30)Undefined symbol"
// names knight.scp, line 30. Nothing when it names none.
struct NamedLine {
  std::string file;
  int line = 0;
};
[[nodiscard]] std::optional<NamedLine> NamedScriptLine(std::string_view line);

// The problem lines about the script files the server loads from the
// folder `folder` (as the log names it, such as "scripts/suits/"): those
// that name one of them as "(NAME,LINE)", those logged while one of them
// loaded, and every CRITICAL line; in log order, as logged.
[[nodiscard]] std::vector<std::string> ProblemsAbout(const std::vector<std::string>& log,
                                                     std::string_view folder);

// What the scripts logged with "serv.log T:TEXT": each TEXT, in order.
[[nodiscard]] std::vector<std::string> Trace(const std::vector<std::string>& log);

// True when the log's last bytes `tail` hold the line the server logs as
// it stops, "FATAL:Server terminated: ...". The Windows server may not
// exit after it: it shows a box when it stopped on an error, and under
// wine it stays after any stop.
[[nodiscard]] bool SaysServerStopped(std::string_view tail);

// How many of a log's last bytes SaysServerStopped needs.
inline constexpr std::size_t kStopLineBytes = 512;

// When the log's "FATAL:Server terminated: ... (code N)" line gives a
// negative N, the server stopped on an error before it could play anything:
// its FATAL lines up to that one, without the level, joined by "; ".
// Nothing when it stopped as asked or did not stop.
[[nodiscard]] std::optional<std::string> StoppedOnError(const std::vector<std::string>& log);

// The log as one text, lines ended by LF.
[[nodiscard]] std::string LogText(const std::vector<std::string>& log);

}  // namespace setarmour
