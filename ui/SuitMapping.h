#pragma once

// The one mapping between the window's controls and the SuitState they
// hold: a table of which control holds which field, through which the
// controls are read into a suit and a suit is written back. Reading never
// touches the status line: the command that reads shows what went wrong.

#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "suit/SuitState.h"
#include "unsaved/UnsavedWork.h"

class QCheckBox;
class QLineEdit;

namespace setarmour::ui {

class TMemo;
class TStringGrid;

// How much of the suit a read takes: the one-line boxes, the options and
// the grid always; the memos, which are not cheap to read, and the preview
// only when asked for.
enum class TSuitParts {
  kItems,                // the memos and the preview left empty
  kWithMemos,            // the preview left empty
  kWithMemosAndPreview,  // everything
};

// The suit the controls hold, or nothing when a control holds a character
// no script file can hold; `refused` is then that control's text (a memo's
// or the preview's line).
struct TReadSuit {
  std::optional<SuitState> suit;
  QString refused;
};

// The preview's bytes as Save writes them, or nothing when a line holds a
// character Windows-1252 cannot; `refused` is then that line.
struct TReadPreview {
  std::optional<std::string> bytes;
  QString refused;
};

// The controls that hold the suit, named as the window names them; every
// one outlives the mapping.
struct TSuitControls {
  QLineEdit* Edit1;      // suit name
  QLineEdit* Edit3;      // category
  QLineEdit* Edit4;      // subsection
  QLineEdit* Edit2;      // status line
  QCheckBox* CheckBox1;  // preface item names
  QCheckBox* CheckBox2;  // consume carried items
  TStringGrid* SG1;
  std::array<TMemo*, 5> memos;  // Memo1 to Memo5
  TMemo* Memo6;                 // preview, script bytes with CR LF breaks
};

// The print PartPrint(TPart::Memo6) gives of a preview that holds the
// script bytes `bytes`, made from the bytes; nothing when they hold a lone
// CR or LF, which the preview shows as a break of its own.
[[nodiscard]] std::optional<TPrint> PreviewPrintOf(std::string_view bytes);

class TSuitMapping {
 public:
  // `work` learns that what the mapping writes into the controls is the
  // window's own filling, not the user's edit; `work` outlives the
  // mapping.
  TSuitMapping(const TSuitControls& controls, TUnsavedWork& work);

  // The `parts` of the suit the controls hold, a long one-line value whole
  // as Write was given it; or the text of the first control, in the
  // table's order, holding a character no script file can hold.
  [[nodiscard]] TReadSuit Read(TSuitParts parts) const;
  // Reads into `suit` the memos that keep no script bytes (TMemo::Bytes),
  // leaving the others as they are; false when a line holds a character
  // no script file can hold, that line then in `refused`.
  [[nodiscard]] bool ReadUnkeptMemos(SuitState& suit, QString& refused) const;
  // Shows `suit` in every control, a cell being typed in stored first as
  // the user's edit. A one-line value too long to draw whole shows its
  // start, read-only, and is kept whole for Read and PartPrint; the box's
  // guard does not take it for typing, so it refuses nothing.
  void Write(const SuitState& suit);
  // The same, the lines of each memo of `suit` freed once the memo shows
  // them, so that a long memo is held twice at most one memo at a time.
  // Returns whether Read gives the memos back as `suit` held them: false
  // when a line held a line break, which the memo shows as a break.
  bool WriteFreeingMemos(SuitState& suit);
  // Shows the preview and status line of `suit`, leaving the other
  // controls as they are; takes the preview's bytes, so that the script is
  // held once as bytes and once as the memo's text at most. Returns false
  // when the preview already held them, and was left as it was.
  bool WritePreview(SuitState& suit);

  // The preview's bytes, or the line that refused them.
  [[nodiscard]] TReadPreview ReadPreview() const;
  // The preview holds no text at all.
  [[nodiscard]] bool PreviewEmpty() const;
  // Whether the preview's bytes `preview` store the suit the controls hold.
  [[nodiscard]] bool PreviewStoresSuit(const std::string& preview) const;

  // What a control of the suit holds, as the unsaved work compares it: a
  // long one-line value whole, the preview as the bytes Save writes.
  [[nodiscard]] TPrint PartPrint(TPart part) const;
  [[nodiscard]] TPrints PartPrints() const;

 private:
  // A control with the field of the suit it holds and the part the
  // unsaved work knows it as.
  struct TLineField {
    QLineEdit* edit;
    std::string SuitState::*field;
    TPart part;
  };
  struct TCheckField {
    QCheckBox* box;
    bool SuitState::*field;
    TPart part;
  };
  struct TMemoField {
    TMemo* memo;
    LineList SuitState::*field;
    TPart part;
  };

  // The one-line boxes that may hold a value too long to draw whole, in
  // TPart's order: suit name, category, subsection.
  std::array<TLineField, 3> lines_;
  QLineEdit* status_;  // Edit2, the window's own line, never long
  std::array<TCheckField, 2> checks_;
  TStringGrid* grid_;
  std::array<TMemoField, 5> memos_;
  TMemo* preview_;
  TUnsavedWork& work_;
  // Write, freeing the memos of `freed` (which is `suit`) when given;
  // returns as WriteFreeingMemos does.
  bool WriteAll(const SuitState& suit, SuitState* freed);

  // The whole value of each box of lines_ too long to draw whole, which
  // the box then shows the start of; nothing for a box read as it shows.
  std::array<std::optional<std::string>, 3> whole_lines_;
};

}  // namespace setarmour::ui
