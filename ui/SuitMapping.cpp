#include "SuitMapping.h"

#include <QCheckBox>
#include <QLineEdit>

#include <algorithm>
#include <utility>
#include <vector>

#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "suitfile/CompilerInfo.h"
#include "text/ControlText.h"
#include "text/Cp1252.h"
#include "text/LongText.h"
#include "text/TextGuard.h"

namespace setarmour::ui {

namespace {

// The memo's lines as bytes, read line by line so that the memo's text is
// never copied whole: a final empty line (after the last break) is no line,
// as SplitLines cuts a text. Nothing when a line holds a character the code
// page cannot, that line's text then in `refused`.
std::optional<LineList> MemoLines(const TMemo& memo, QString& refused) {
  if (const std::string* bytes = memo.Bytes()) return SplitLines(*bytes);
  int count = memo.LineCount();
  if (count > 0 && memo.Line(count - 1).isEmpty()) --count;
  LineList lines(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string& line = lines[static_cast<std::size_t>(i)];
    line.reserve(static_cast<std::size_t>(memo.Line(i).size()));
    if (!AppendCp1252(memo.Line(i), line)) {
      refused = memo.Line(i);
      return std::nullopt;
    }
  }
  return lines;
}

// The preview's bytes, lines broken by CR LF, read line by line as
// MemoLines reads; every line is kept, a final empty one too.
std::optional<std::string> PreviewBytesOf(const TMemo& memo, QString& refused) {
  if (const std::string* bytes = memo.Bytes()) return *bytes;
  const int count = memo.LineCount();
  std::size_t size = 0;
  for (int i = 0; i < count; ++i) {
    size += static_cast<std::size_t>(memo.Line(i).size()) + 2;
  }
  std::string bytes;
  bytes.reserve(size);
  for (int i = 0; i < count; ++i) {
    if (i > 0) bytes += "\r\n";
    if (!AppendCp1252(memo.Line(i), bytes)) {
      refused = memo.Line(i);
      return std::nullopt;
    }
  }
  return bytes;
}

// Whether the memo's lines with CR LF between them are exactly `bytes`,
// compared line by line so that no second copy of a long text is made.
bool HoldsBytes(const TMemo& memo, std::string_view bytes) {
  if (const std::string* held = memo.Bytes()) return *held == bytes;
  const int count = memo.LineCount();
  std::string line;
  std::size_t at = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      if (bytes.substr(at, 2) != "\r\n") return false;
      at += 2;
    }
    line.clear();
    if (!AppendCp1252(memo.Line(i), line)) return false;
    if (bytes.substr(at, line.size()) != line) return false;
    at += line.size();
  }
  return at == bytes.size();
}

void SetText(QLineEdit& edit, const QString& text) {
  if (edit.text() != text) SetUntoldText(edit, text);
}

// Whether the memo holds exactly `lines`, compared line by line so that
// the memo's text is never copied whole.
bool MemoHolds(const TMemo& memo, const std::vector<QString>& lines) {
  if (static_cast<std::size_t>(memo.LineCount()) != lines.size()) return false;
  if (const std::string* bytes = memo.Bytes()) {
    // Its lines are those of the bytes, between CR LFs: compared there,
    // none decoded.
    std::string line;
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      line.clear();
      if (i > 0) line += "\r\n";
      if (!AppendCp1252(lines[i], line) || bytes->compare(at, line.size(), line) != 0) {
        return false;
      }
      at += line.size();
    }
    return at == bytes->size();
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (memo.Line(static_cast<int>(i)) != lines[i]) return false;
  }
  return true;
}

void SetLines(TMemo& memo, std::vector<QString> lines) {
  if (!MemoHolds(memo, lines)) memo.SetLines(std::move(lines));
}

// Whether a line of the list holds a line break, which the memo would
// show as one.
bool HoldsBreak(const LineList& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find_first_of("\r\n") != std::string::npos;
  });
}

}  // namespace

TSuitMapping::TSuitMapping(const TSuitControls& controls, TUnsavedWork& work)
    : lines_{{{controls.Edit1, &SuitState::Edit1, TPart::Edit1},
              {controls.Edit3, &SuitState::Edit3, TPart::Edit3},
              {controls.Edit4, &SuitState::Edit4, TPart::Edit4}}},
      status_(controls.Edit2),
      checks_{{{controls.CheckBox1, &SuitState::CheckBox1, TPart::CheckBox1},
               {controls.CheckBox2, &SuitState::CheckBox2, TPart::CheckBox2}}},
      grid_(controls.SG1),
      memos_{{{controls.memos[0], &SuitState::Memo1, TPart::Memo1},
              {controls.memos[1], &SuitState::Memo2, TPart::Memo2},
              {controls.memos[2], &SuitState::Memo3, TPart::Memo3},
              {controls.memos[3], &SuitState::Memo4, TPart::Memo4},
              {controls.memos[4], &SuitState::Memo5, TPart::Memo5}}},
      preview_(controls.Memo6),
      work_(work) {}

TReadSuit TSuitMapping::Read(TSuitParts parts) const {
  const bool with_memos = parts != TSuitParts::kItems;
  const bool with_preview = parts == TSuitParts::kWithMemosAndPreview;
  TReadSuit read;
  bool ok = true;
  const auto bytes = [&](const QString& text) {
    std::optional<std::string> encoded = EncodeCp1252(text);
    if (!encoded && ok) {
      ok = false;
      read.refused = text;
    }
    return std::move(encoded).value_or(std::string());
  };

  SuitState suit;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const TLineField& line = lines_[i];
    suit.*line.field = whole_lines_[i] ? *whole_lines_[i] : bytes(line.edit->text());
  }
  suit.Edit2 = bytes(status_->text());
  for (const TCheckField& check : checks_) {
    suit.*check.field = check.box->isChecked();
  }
  for (int r = 0; r < ItemTable::kRows; ++r) {
    for (int c = 0; c < ItemTable::kColumns; ++c) {
      suit.SG1.Cell(c, r) = bytes(grid_->Cell(c, r));
    }
  }
  if (with_memos) {
    QString memo_refused;
    for (const TMemoField& memo : memos_) {
      std::optional<LineList> lines = MemoLines(*memo.memo, memo_refused);
      if (lines) {
        suit.*memo.field = std::move(*lines);
      } else {
        bytes(memo_refused);
      }
    }
    if (with_preview) {
      std::optional<std::string> preview = PreviewBytesOf(*preview_, memo_refused);
      if (preview) {
        suit.Memo6 = std::move(*preview);
      } else {
        bytes(memo_refused);
      }
    }
  }
  if (ok) read.suit = std::move(suit);
  return read;
}

void TSuitMapping::Write(const SuitState& suit) { WriteAll(suit, nullptr); }

bool TSuitMapping::ReadUnkeptMemos(SuitState& suit, QString& refused) const {
  for (const TMemoField& memo : memos_) {
    if (memo.memo->Bytes() != nullptr) continue;
    std::optional<LineList> lines = MemoLines(*memo.memo, refused);
    if (!lines) return false;
    suit.*memo.field = std::move(*lines);
  }
  return true;
}

bool TSuitMapping::WriteFreeingMemos(SuitState& suit) { return WriteAll(suit, &suit); }

bool TSuitMapping::WriteAll(const SuitState& suit, SuitState* freed) {
  // Stored before the filling starts, so that it counts as the user's.
  grid_->CommitEdit();
  const TUnsavedWork::TFilling filling(work_);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const TLineField& line = lines_[i];
    const std::string& value = suit.*line.field;
    const bool whole = value.size() <= static_cast<std::size_t>(kShownLength);
    if (whole) {
      whole_lines_[i].reset();
    } else {
      whole_lines_[i] = value;
    }
    SetText(*line.edit, ShownBytes(value));
    // The start of a long value is no value to edit: typing into it would
    // drop the rest.
    line.edit->setReadOnly(!whole);
  }
  SetText(*status_, DecodeCp1252(suit.Edit2));
  for (const TCheckField& check : checks_) {
    check.box->setChecked(suit.*check.field);
  }
  for (int r = 0; r < ItemTable::kRows; ++r) {
    for (int c = 0; c < ItemTable::kColumns; ++c) {
      grid_->SetCell(c, r, DecodeCp1252(suit.SG1.Cell(c, r)));
    }
  }
  bool memos_as_given = true;
  for (const TMemoField& memo : memos_) {
    const LineList& lines = suit.*memo.field;
    if (HoldsBreak(lines)) {
      // The memo breaks such a line where the break is.
      memos_as_given = false;
      const QString text = LinesText(lines);
      if (memo.memo->Text() != text) memo.memo->SetText(text);
    } else if (std::string bytes = MemoBytesOf(lines); !HoldsBytes(*memo.memo, bytes)) {
      // Kept as the bytes until the user edits the memo: a long memo is
      // held once, as bytes.
      memo.memo->SetBytes(std::move(bytes));
    }
    if (freed != nullptr) LineList().swap(freed->*memo.field);
  }
  SetLines(*preview_, PreviewLines(suit.Memo6));
  return memos_as_given;
}

bool TSuitMapping::WritePreview(SuitState& suit) {
  const TUnsavedWork::TFilling filling(work_);
  SetText(*status_, DecodeCp1252(suit.Edit2));
  // A preview that already holds the script (Generate again with nothing
  // changed) is left as it is, cursor and all.
  if (HoldsBytes(*preview_, suit.Memo6)) return false;
  // One undo step, so that Ctrl+Z brings back what the preview held; the
  // script is held once, as the preview's bytes.
  preview_->ReplaceBytes(std::move(suit.Memo6));
  std::string().swap(suit.Memo6);
  return true;
}

std::optional<TPrint> PreviewPrintOf(std::string_view bytes) {
  if (!BreaksOnlyAtCrLf(bytes)) return std::nullopt;
  TPrint print;
  print.Add(bytes);
  return print;
}

TReadPreview TSuitMapping::ReadPreview() const {
  TReadPreview read;
  read.bytes = PreviewBytesOf(*preview_, read.refused);
  return read;
}

bool TSuitMapping::PreviewEmpty() const {
  return preview_->LineCount() == 0 || (preview_->LineCount() == 1 && preview_->Line(0).isEmpty());
}

bool TSuitMapping::PreviewStoresSuit(const std::string& preview) const {
  const std::optional<SuitState> suit = Read(TSuitParts::kWithMemos).suit;
  return suit && StoresSuit(preview, *suit);
}

TPrint TSuitMapping::PartPrint(TPart part) const {
  TPrint print;
  const auto memo_print = [&print](const TMemo& memo) {
    // The lines as MemoLines reads them: a final empty line is no line.
    if (const std::string* bytes = memo.Bytes()) {
      std::string_view rest(*bytes);
      for (std::size_t end = rest.find("\r\n"); end != std::string_view::npos;
           end = rest.find("\r\n")) {
        print.AddField(DecodeCp1252(rest.substr(0, end)));
        rest.remove_prefix(end + 2);
      }
      if (!rest.empty()) print.AddField(DecodeCp1252(rest));
      return;
    }
    int count = memo.LineCount();
    if (count > 0 && memo.Line(count - 1).isEmpty()) --count;
    for (int i = 0; i < count; ++i) print.AddField(memo.Line(i));
  };
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].part != part) continue;
    if (whole_lines_[i]) {
      print.Add(*whole_lines_[i]);
    } else {
      print.Add(QStringView(lines_[i].edit->text()));
    }
    return print;
  }
  for (const TCheckField& check : checks_) {
    if (check.part != part) continue;
    print.Add(check.box->isChecked());
    return print;
  }
  for (const TMemoField& memo : memos_) {
    if (memo.part != part) continue;
    memo_print(*memo.memo);
    return print;
  }
  if (part == TPart::SG1) {
    for (int r = 0; r < ItemTable::kRows; ++r) {
      for (int c = 0; c < ItemTable::kColumns; ++c) {
        print.AddField(grid_->Cell(c, r));
      }
    }
  } else if (part == TPart::Memo6) {
    // The bytes Save writes, so that they compare with a file's bytes.
    if (const std::string* bytes = preview_->Bytes()) {
      print.Add(*bytes);
      return print;
    }
    std::string line;
    for (int i = 0; i < preview_->LineCount(); ++i) {
      if (i > 0) print.Add(std::string_view("\r\n"));
      line.clear();
      if (AppendCp1252(preview_->Line(i), line)) {
        print.Add(line);
      } else {
        print.AddField(preview_->Line(i));
      }
    }
  }
  return print;
}

TPrints TSuitMapping::PartPrints() const {
  TPrints prints;
  for (std::size_t i = 0; i < prints.size(); ++i) {
    prints[i] = PartPrint(static_cast<TPart>(i));
  }
  return prints;
}

}  // namespace setarmour::ui
