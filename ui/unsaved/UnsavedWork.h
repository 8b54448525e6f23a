#pragma once

// What the window would lose and what it asks before losing it, kept apart
// from any widget: which controls differ from the last open or save,
// whether the preview is older than the suit, which question a command
// asks and what each answer does.

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "FormDialogs.h"

namespace setarmour::ui {

// The controls that hold the suit, by their names in the window; Memo6 is
// the preview. The status line is no part: no file holds it.
enum class TPart : std::size_t {
  Edit1,
  Edit3,
  Edit4,
  CheckBox1,
  CheckBox2,
  SG1,
  Memo1,
  Memo2,
  Memo3,
  Memo4,
  Memo5,
  Memo6,
};
inline constexpr std::size_t kParts = 12;
// The parts before the preview: the suit that Generate reads.
inline constexpr std::size_t kSuitParts = 11;

// A digest of what a control holds, fed in pieces: equal contents fed
// alike give equal prints; different contents give different prints but
// for about one time in 2^64. Bytes fed in pieces or joined give the same
// print.
class TPrint {
 public:
  void Add(std::string_view bytes);
  void Add(QStringView text);
  void Add(bool value) { Add(std::string_view(value ? "1" : "0")); }
  // Adds `text` as one field of several, told apart from its neighbours:
  // "ab" then "c" prints other than "a" then "bc".
  void AddField(QStringView text);
  friend bool operator==(const TPrint&, const TPrint&) = default;

 private:
  // Adds `byte` to the bytes short of a step, stepping when they are eight.
  void Take(char byte);
  // Steps with the bytes short of a step, before units of text.
  void Settle();

  std::uint64_t hash_ = 14695981039346656037ull;  // FNV-1a, 64 bits
  std::uint64_t size_ = 0;
  std::uint64_t pending_ = 0;  // bytes not yet stepped with, the first lowest
  unsigned pending_size_ = 0;
};
using TPrints = std::array<TPrint, kParts>;

// The commands that would set the suit aside.
enum class TSetAside { NewSuit, Open, Close, SessionEnd };

// What a command does once the question before it is answered.
enum class TGoOn {
  Now,        // nothing to lose, or Discard
  AfterSave,  // Save: only once the file holds the suit
  No,         // Cancel
};

class TUnsavedWork {
 public:
  // While one lives, the window fills its own controls: what they report
  // is no edit of the user's.
  class TFilling {
   public:
    explicit TFilling(TUnsavedWork& work) : work_(work), was_(work.filling_) {
      work_.filling_ = true;
    }
    ~TFilling() { work_.filling_ = was_; }
    TFilling(const TFilling&) = delete;
    TFilling& operator=(const TFilling&) = delete;

   private:
    TUnsavedWork& work_;
    bool was_;
  };
  [[nodiscard]] bool Filling() const { return filling_; }

  // A new suit shows `shown`: nothing to lose, no file, and its empty
  // preview is no older than the suit.
  void NewSuit(const TPrints& shown);
  // A file was opened: the controls show `shown` with an empty preview.
  // `script` is the file's bytes, which a Generate that gives them back
  // changes nothing; `holds_suit` whether the file stores a suit at all;
  // with `has_items`, the empty preview is older than the suit.
  void Opened(const TPrints& shown, const TPrint& script, bool holds_suit, bool has_items);
  // Generate filled the preview with `preview` from the suit as it is.
  void Generated(const TPrint& preview);
  // The preview `preview` was written to a file; `holds_suit` whether the
  // suit the file stores is the one the controls hold. Where it is not,
  // and the suit holds work (it came from a file, or was changed since the
  // new suit), that work is in no file: the mark stays until a save that
  // holds it, a new suit or an open.
  void Saved(const TPrint& preview, bool holds_suit);
  // The user changed `part`, which now holds `now`; nothing while
  // filling.
  void Edited(TPart part, const TPrint& now);
  // The user changed `part` again; its print is taken by `print` only when
  // a question needs it, so that a key typed into a long memo costs no
  // pass over the memo. Nothing while filling.
  void EditedLater(TPart part, std::function<TPrint()> print);

  // The unsaved mark: a control differs from the last open or save (the
  // preview also matches the opened file's bytes), or the last save left
  // the suit's work out.
  [[nodiscard]] bool Modified() const;
  // The preview was not generated from the suit as it is now: after an
  // open of a suit with items, or a change since Generate.
  [[nodiscard]] bool PreviewStale() const;
  // The preview differs from what the window last filled it with.
  [[nodiscard]] bool PreviewHandEdited() const;
  // The file last opened stores no suit; until a new suit, open or save.
  [[nodiscard]] bool OpenedWithoutSuit() const { return opened_without_suit_; }
  // The last save wrote a file without the suit's work.
  [[nodiscard]] bool SuitLeftOut() const { return suit_left_out_; }

  // Whether `command` must ask before it sets the suit aside.
  [[nodiscard]] bool MustAsk(TSetAside command) const;
  // The question it asks.
  [[nodiscard]] static QString UnsavedQuestion(TSetAside command);
  // What `command` does on `answer`; Discard as the session ends lets the
  // close that follows ask nothing more, unless the suit changes again.
  TGoOn Answer(TSetAside command, TUnsavedAnswer answer);

  // The question Save asks before its dialog when the preview is older
  // than the suit, or nothing; `preview_empty` picks the words.
  [[nodiscard]] std::optional<QString> StaleQuestion(bool preview_empty) const;
  // The overwrite question for the file `full_path`: it also says when the
  // file stores no suit, or `changed_on_disk` since the window opened or
  // saved it, and ends with `live_set_warning` (the engine's
  // LiveSetWarning, ASCII) as a warning when that is not empty.
  [[nodiscard]] static QString OverwriteQuestion(const QString& full_path, bool target_holds_suit,
                                                 std::string_view live_set_warning = {},
                                                 bool changed_on_disk = false);
  // The question before an empty preview would replace the file
  // `full_path`: Generate and save, or Cancel.
  [[nodiscard]] static QString EmptyOverQuestion(const QString& full_path);

  // The status line and box after opening a file without a stored suit.
  [[nodiscard]] static QString NoSuitStatus();
  [[nodiscard]] static QString NoSuitMessage(const QString& shown_path);
  // The status line after a save that left the suit's work out.
  [[nodiscard]] static QString SuitLeftOutStatus();
  // Appended to Generate's status when it replaced hand edits.
  [[nodiscard]] static QString UndoGenerateStatus();

 private:
  [[nodiscard]] bool SuitPartsDiffer() const;
  void Baseline(const TPrints& shown);
  // Takes the prints that EditedLater left for later.
  void Settle() const;

  bool filling_ = false;
  mutable TPrints shown_{};
  mutable std::array<std::function<TPrint()>, kParts> pending_{};
  // What the last open or save left in the controls.
  TPrints baseline_{};
  // The opened file's bytes, which the preview may also match.
  std::optional<TPrint> opened_script_;
  // The suit parts the preview was generated from; none when older.
  std::optional<std::array<TPrint, kSuitParts>> generated_from_;
  // What the window last filled the preview with.
  TPrint filled_preview_;
  // The suit's baseline came from a file rather than a new suit.
  bool suit_from_file_ = false;
  bool suit_left_out_ = false;
  bool opened_without_suit_ = false;
  bool discard_on_close_ = false;
};

}  // namespace setarmour::ui
