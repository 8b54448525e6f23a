// The mapping between the window's controls and the SuitState they hold:
// which control holds which field, read and written from the one table.

#include <QCheckBox>
#include <QLineEdit>

#include <array>

#include "SetArmourUnit1.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "suit/SuitState.h"
#include "suitfile/CompilerInfo.h"
#include "text/ControlText.h"
#include "text/Cp1252.h"
#include "text/LongText.h"

namespace {

using setarmour::ItemTable;
using setarmour::LineList;
using setarmour::SuitState;
using setarmour::ui::kShownLength;
using setarmour::ui::TMemo;
using setarmour::ui::TStringGrid;

struct TLineField {
  QLineEdit* edit;
  std::string SuitState::*field;
};
struct TMemoField {
  TMemo* memo;
  LineList SuitState::*field;
};
struct TCheckField {
  QCheckBox* box;
  bool SuitState::*field;
};

// Every control that holds part of the suit, with the field it holds.
struct TMapping {
  std::array<TLineField, 4> lines;
  std::array<TCheckField, 2> checks;
  TStringGrid* grid;
  std::array<TMemoField, 5> memos;
  TMemo* preview;  // Memo6, script bytes with CR LF breaks
};

TMapping Mapping(const TSetArmourForm& form) {
  return {{{{form.Edit1, &SuitState::Edit1},
            {form.Edit3, &SuitState::Edit3},
            {form.Edit4, &SuitState::Edit4},
            {form.Edit2, &SuitState::Edit2}}},
          {{{form.CheckBox1, &SuitState::CheckBox1}, {form.CheckBox2, &SuitState::CheckBox2}}},
          form.SG1,
          {{{form.Memo1, &SuitState::Memo1},
            {form.Memo2, &SuitState::Memo2},
            {form.Memo3, &SuitState::Memo3},
            {form.Memo4, &SuitState::Memo4},
            {form.Memo5, &SuitState::Memo5}}},
          form.Memo6};
}

// The memo's lines as bytes, read line by line so that the memo's text is
// never copied whole: a final empty line (after the last break) is no line,
// as SplitLines cuts a text. Nothing when a line holds a character the code
// page cannot, that line's text then in `refused`.
std::optional<LineList> MemoLines(const TMemo& memo, QString& refused) {
  int count = memo.LineCount();
  if (count > 0 && memo.Line(count - 1).isEmpty()) --count;
  LineList lines(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::string& line = lines[static_cast<std::size_t>(i)];
    line.reserve(static_cast<std::size_t>(memo.Line(i).size()));
    if (!setarmour::ui::AppendCp1252(memo.Line(i), line)) {
      refused = memo.Line(i);
      return std::nullopt;
    }
  }
  return lines;
}

// The preview's bytes, lines broken by CR LF, read line by line as
// MemoLines reads; every line is kept, a final empty one too.
std::optional<std::string> PreviewBytesOf(const TMemo& memo, QString& refused) {
  const int count = memo.LineCount();
  std::size_t size = 0;
  for (int i = 0; i < count; ++i) {
    size += static_cast<std::size_t>(memo.Line(i).size()) + 2;
  }
  std::string bytes;
  bytes.reserve(size);
  for (int i = 0; i < count; ++i) {
    if (i > 0) bytes += "\r\n";
    if (!setarmour::ui::AppendCp1252(memo.Line(i), bytes)) {
      refused = memo.Line(i);
      return std::nullopt;
    }
  }
  return bytes;
}

// Whether the preview reads as exactly `bytes`, compared line by line so
// that no second copy of a long script is made.
bool PreviewHolds(const TMemo& memo, std::string_view bytes) {
  const int count = memo.LineCount();
  std::string line;
  std::size_t at = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      if (bytes.substr(at, 2) != "\r\n") return false;
      at += 2;
    }
    line.clear();
    if (!setarmour::ui::AppendCp1252(memo.Line(i), line)) return false;
    if (bytes.substr(at, line.size()) != line) return false;
    at += line.size();
  }
  return at == bytes.size();
}

void SetText(QLineEdit& edit, const QString& text) {
  if (edit.text() != text) edit.setText(text);
}

void SetText(TMemo& memo, const QString& text) {
  if (memo.Text() != text) memo.SetText(text);
}

}  // namespace

setarmour::ui::TReadSuit TSetArmourForm::ReadSuit(setarmour::ui::TSuitParts parts) const {
  using setarmour::ui::TSuitParts;
  const bool with_memos = parts != TSuitParts::kItems;
  const bool with_preview = parts == TSuitParts::kWithMemosAndPreview;
  setarmour::ui::TReadSuit read;
  bool ok = true;
  const auto bytes = [&](const QString& text) {
    std::optional<std::string> encoded = setarmour::ui::EncodeCp1252(text);
    if (!encoded && ok) {
      ok = false;
      read.refused = text;
    }
    return std::move(encoded).value_or(std::string());
  };

  const TMapping mapping = Mapping(*this);
  SuitState suit;
  for (std::size_t i = 0; i < mapping.lines.size(); ++i) {
    const TLineField& line = mapping.lines[i];
    suit.*line.field = whole_lines_[i] ? *whole_lines_[i] : bytes(line.edit->text());
  }
  for (const TCheckField& check : mapping.checks) {
    suit.*check.field = check.box->isChecked();
  }
  for (int r = 0; r < ItemTable::kRows; ++r) {
    for (int c = 0; c < ItemTable::kColumns; ++c) {
      suit.SG1.Cell(c, r) = bytes(mapping.grid->Cell(c, r));
    }
  }
  if (with_memos) {
    QString memo_refused;
    for (const TMemoField& memo : mapping.memos) {
      std::optional<LineList> lines = MemoLines(*memo.memo, memo_refused);
      if (lines) {
        suit.*memo.field = std::move(*lines);
      } else {
        bytes(memo_refused);
      }
    }
    if (with_preview) {
      std::optional<std::string> preview = PreviewBytesOf(*mapping.preview, memo_refused);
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

void TSetArmourForm::WriteControls(const SuitState& suit) {
  using setarmour::ui::DecodeCp1252;
  SG1->CommitEdit();
  const setarmour::ui::TUnsavedWork::TFilling filling(work_);
  const TMapping mapping = Mapping(*this);
  for (std::size_t i = 0; i < mapping.lines.size(); ++i) {
    const TLineField& line = mapping.lines[i];
    const std::string& value = suit.*line.field;
    if (line.edit == Edit2) {
      // The status line is the window's own, never long.
      SetText(*line.edit, DecodeCp1252(value));
      continue;
    }
    const bool whole = value.size() <= static_cast<std::size_t>(kShownLength);
    if (whole) {
      whole_lines_[i].reset();
    } else {
      whole_lines_[i] = value;
    }
    SetText(*line.edit, setarmour::ui::ShownBytes(value));
    // The start of a long value is no value to edit: typing into it would
    // drop the rest.
    line.edit->setReadOnly(!whole);
  }
  for (const TCheckField& check : mapping.checks) {
    check.box->setChecked(suit.*check.field);
  }
  for (int r = 0; r < ItemTable::kRows; ++r) {
    for (int c = 0; c < ItemTable::kColumns; ++c) {
      mapping.grid->SetCell(c, r, DecodeCp1252(suit.SG1.Cell(c, r)));
    }
  }
  for (const TMemoField& memo : mapping.memos) {
    SetText(*memo.memo, setarmour::ui::LinesText(suit.*memo.field));
  }
  SetText(*mapping.preview, setarmour::ui::PreviewText(suit.Memo6));
}

bool TSetArmourForm::WritePreview(SuitState& suit) {
  const setarmour::ui::TUnsavedWork::TFilling filling(work_);
  SetText(*Edit2, setarmour::ui::DecodeCp1252(suit.Edit2));
  // A preview that already holds the script (Generate again with nothing
  // changed) is left as it is, cursor and all.
  if (PreviewHolds(*Memo6, suit.Memo6)) return false;
  QString text = setarmour::ui::PreviewText(suit.Memo6);
  std::string().swap(suit.Memo6);
  // One undo step, so that Ctrl+Z brings back what the preview held.
  Memo6->ReplaceText(text);
  return true;
}

QString TSetArmourForm::LongValuesStatus(const SuitState& suit) {
  using setarmour::ui::LongValueStatus;
  const std::array<std::pair<const char*, const std::string*>, 3> boxes = {
      {{"The suit name", &suit.Edit1},
       {"The category", &suit.Edit3},
       {"The subsection", &suit.Edit4}}};
  for (const auto& [what, value] : boxes) {
    QString status = LongValueStatus(QLatin1String(what), value->size());
    if (!status.isEmpty()) return status;
  }
  for (int r = 1; r < ItemTable::kRows; ++r) {
    for (int c = 0; c < ItemTable::kColumns; ++c) {
      QString status = LongValueStatus(QStringLiteral("Row %1, column %2").arg(r).arg(c + 1),
                                       suit.SG1.Cell(c, r).size());
      if (!status.isEmpty()) return status;
    }
  }
  return {};
}

setarmour::ui::TReadPreview TSetArmourForm::ReadPreviewBytes() const {
  setarmour::ui::TReadPreview read;
  read.bytes = PreviewBytesOf(*Memo6, read.refused);
  return read;
}

bool TSetArmourForm::PreviewEmpty() const {
  return Memo6->LineCount() == 0 || (Memo6->LineCount() == 1 && Memo6->Line(0).isEmpty());
}

bool TSetArmourForm::PreviewStoresSuit(const std::string& preview) const {
  const std::optional<SuitState> suit = ReadSuit(setarmour::ui::TSuitParts::kWithMemos).suit;
  return suit && setarmour::StoresSuit(preview, *suit);
}

setarmour::ui::TPrint TSetArmourForm::PartPrint(setarmour::ui::TPart part) const {
  using setarmour::ui::TPart;
  const TMapping mapping = Mapping(*this);
  setarmour::ui::TPrint print;
  const auto memo_print = [&print](const TMemo& memo) {
    // The lines as MemoLines reads them: a final empty line is no line.
    int count = memo.LineCount();
    if (count > 0 && memo.Line(count - 1).isEmpty()) --count;
    for (int i = 0; i < count; ++i) print.AddField(memo.Line(i));
  };
  switch (part) {
    case TPart::Edit1:
    case TPart::Edit3:
    case TPart::Edit4: {
      const std::size_t i = part == TPart::Edit1 ? 0 : part == TPart::Edit3 ? 1 : 2;
      if (whole_lines_[i]) {
        print.Add(*whole_lines_[i]);
      } else {
        print.Add(QStringView(mapping.lines[i].edit->text()));
      }
      break;
    }
    case TPart::CheckBox1:
    case TPart::CheckBox2:
      print.Add(mapping.checks[part == TPart::CheckBox1 ? 0 : 1].box->isChecked());
      break;
    case TPart::SG1:
      for (int r = 0; r < ItemTable::kRows; ++r) {
        for (int c = 0; c < ItemTable::kColumns; ++c) {
          print.AddField(mapping.grid->Cell(c, r));
        }
      }
      break;
    case TPart::Memo1:
    case TPart::Memo2:
    case TPart::Memo3:
    case TPart::Memo4:
    case TPart::Memo5:
      memo_print(
          *mapping.memos[static_cast<std::size_t>(part) - static_cast<std::size_t>(TPart::Memo1)]
               .memo);
      break;
    case TPart::Memo6: {
      // The bytes Save writes, so that they compare with a file's bytes.
      const TMemo& preview = *mapping.preview;
      std::string line;
      for (int i = 0; i < preview.LineCount(); ++i) {
        if (i > 0) print.Add(std::string_view("\r\n"));
        line.clear();
        if (setarmour::ui::AppendCp1252(preview.Line(i), line)) {
          print.Add(line);
        } else {
          print.AddField(preview.Line(i));
        }
      }
      break;
    }
  }
  return print;
}

setarmour::ui::TPrints TSetArmourForm::PartPrints() const {
  setarmour::ui::TPrints prints;
  for (std::size_t i = 0; i < prints.size(); ++i) {
    prints[i] = PartPrint(static_cast<setarmour::ui::TPart>(i));
  }
  return prints;
}
