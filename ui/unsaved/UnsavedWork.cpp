/*
 * Tells whether the window holds unsaved work by comparing prints, running hashes of what each
 * part shows, with the prints kept from the last open, new suit or save. Edits replace a part's
 * print at once or leave a callback that Settle runs when an answer is needed. Generating and
 * saving move different reference prints, so an unsaved preview and a stale one are told apart.
 * The rest turns that state into answers and question texts.
 */
#include "unsaved/UnsavedWork.h"

#include <algorithm>

namespace setarmour::ui {
namespace {

constexpr std::uint64_t kPrime = 1099511628211ull;

// The order of TPart matters: the suit's parts must be the first kSuitParts, since they are copied
// and compared as one range from the start of the arrays.
constexpr std::size_t Index(TPart part) { return static_cast<std::size_t>(part); }

}  // namespace

void TPrint::Add(std::string_view bytes) {
  // Eight bytes a step, the bytes short of a step kept for the next call,
  // so that bytes fed in pieces step as the same bytes joined.
  std::size_t i = 0;
  // Completes a step left open by an earlier call before whole words are read. With 3 bytes
  // pending and 20 fed, five go through Take, eight make one word and the last seven stay pending.
  for (; pending_size_ != 0 && i < bytes.size(); ++i) Take(bytes[i]);
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      // First byte lowest, as in Take, so both ways build the same word. The unsigned cast keeps a
      // byte such as 0xE9 from spreading its sign into the higher bytes.
      word |= std::uint64_t{static_cast<unsigned char>(bytes[i + k])} << (8 * k);
    }
    hash_ = (hash_ ^ word) * kPrime;
  }
  for (; i < bytes.size(); ++i) Take(bytes[i]);
  size_ += bytes.size();
}

void TPrint::Take(char byte) {
  pending_ |= std::uint64_t{static_cast<unsigned char>(byte)} << (8 * pending_size_);
  if (++pending_size_ < 8) return;
  hash_ = (hash_ ^ pending_) * kPrime;
  pending_ = 0;
  pending_size_ = 0;
}

// Closes a step left short, so that text starts on a fresh one. The count separates endings that
// zero bytes would hide: "a" alone steps as 0x0100000000000061, "a" and a zero byte as
// 0x0200000000000061.
void TPrint::Settle() {
  if (pending_size_ == 0) return;
  // At most seven bytes: their count fits in the step's top byte.
  hash_ = (hash_ ^ (pending_ | std::uint64_t{pending_size_} << 56)) * kPrime;
  pending_ = 0;
  pending_size_ = 0;
}

void TPrint::Add(QStringView text) {
  Settle();
  // Four UTF-16 units a step, as a memo is printed at every key typed:
  // multiplying by an odd number loses nothing, so one changed step
  // always changes the print.
  const char16_t* units = text.utf16();
  const auto size = static_cast<std::size_t>(text.size());
  std::size_t i = 0;
  for (; i + 4 <= size; i += 4) {
    std::uint64_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      word |= std::uint64_t{units[i + k]} << (16 * k);
    }
    hash_ = (hash_ ^ word) * kPrime;
  }
  // Units short of four step singly and are not kept, so "ab" then "cd" prints differently from
  // "abcd". Prints to be compared must be fed in the same pieces.
  for (; i < size; ++i) hash_ = (hash_ ^ units[i]) * kPrime;
  size_ += 2 * static_cast<std::uint64_t>(size);
}

// The length closes the field, so that "ab", "c" and "a", "bc" step differently. Its eight bytes
// fill exactly one step, as Add has left nothing pending.
void TPrint::AddField(QStringView text) {
  Add(text);
  auto length = static_cast<std::uint64_t>(text.size());
  for (int i = 0; i < 8; ++i, length >>= 8) {
    const char byte = static_cast<char>(length & 0xffu);
    Add(std::string_view(&byte, 1));
  }
}

// Const because the queries call it. A part edited many times since the last call is printed once,
// as it is now, so whatever the callback captured must still be alive.
void TUnsavedWork::Settle() const {
  for (std::size_t i = 0; i < kParts; ++i) {
    if (!pending_[i]) continue;
    shown_[i] = pending_[i]();
    pending_[i] = nullptr;
  }
}

void TUnsavedWork::Baseline(const TPrints& shown) {
  // A print still waiting from before would otherwise replace the new one at the next Settle.
  pending_.fill(nullptr);
  shown_ = shown;
  baseline_ = shown;
  filled_preview_ = shown[Index(TPart::Memo6)];
  opened_script_.reset();
  suit_left_out_ = false;
  discard_on_close_ = false;
}

void TUnsavedWork::NewSuit(const TPrints& shown) {
  Baseline(shown);
  suit_from_file_ = false;
  opened_without_suit_ = false;
  // The fresh suit counts as the preview's source, so the preview is not stale until a suit part
  // changes.
  generated_from_.emplace();
  std::copy_n(shown.begin(), kSuitParts, generated_from_->begin());
}

void TUnsavedWork::Opened(const TPrints& shown, const TPrint& script, bool holds_suit,
                          bool has_items) {
  Baseline(shown);
  // Set after Baseline, which clears it. Modified then accepts a preview that matches either the
  // script or what the window showed on opening.
  opened_script_ = script;
  suit_from_file_ = true;
  opened_without_suit_ = !holds_suit;
  // With no known source, the preview counts as stale until Generate runs.
  generated_from_.reset();
  if (!has_items) {
    // Generate would give no script: the empty preview is all there is.
    generated_from_.emplace();
    std::copy_n(shown.begin(), kSuitParts, generated_from_->begin());
  }
}

void TUnsavedWork::Generated(const TPrint& preview) {
  // Waiting suit edits must be printed before the copy below, or the preview would seem stale at
  // once. The baseline stays, so a new preview still counts as unsaved.
  Settle();
  shown_[Index(TPart::Memo6)] = preview;
  filled_preview_ = preview;
  generated_from_.emplace();
  std::copy_n(shown_.begin(), kSuitParts, generated_from_->begin());
}

void TUnsavedWork::Saved(const TPrint& preview, bool holds_suit) {
  Settle();
  shown_[Index(TPart::Memo6)] = preview;
  if (holds_suit) {
    std::copy_n(shown_.begin(), kSuitParts, baseline_.begin());
    suit_from_file_ = true;
    suit_left_out_ = false;
  } else {
    // The suit's baseline stays what it was, so that its work is still
    // told apart from a new suit's defaults.
    suit_left_out_ = suit_left_out_ || suit_from_file_ || SuitPartsDiffer();
  }
  // The script was written in both cases, so the preview is saved even when the suit is not;
  // suit_left_out_ alone then keeps Modified true.
  baseline_[Index(TPart::Memo6)] = preview;
  opened_script_.reset();
  opened_without_suit_ = false;
  discard_on_close_ = false;
}

void TUnsavedWork::Edited(TPart part, const TPrint& now) {
  if (filling_) return;
  shown_[Index(part)] = now;
  // An older waiting print is dropped, as this one is newer.
  pending_[Index(part)] = nullptr;
  discard_on_close_ = false;
}

void TUnsavedWork::EditedLater(TPart part, std::function<TPrint()> print) {
  if (filling_) return;
  pending_[Index(part)] = std::move(print);
  discard_on_close_ = false;
}

bool TUnsavedWork::SuitPartsDiffer() const {
  Settle();
  return !std::equal(shown_.begin(), shown_.begin() + kSuitParts, baseline_.begin());
}

bool TUnsavedWork::Modified() const {
  Settle();
  const TPrint& preview = shown_[Index(TPart::Memo6)];
  // Differing from the baseline is not enough after opening: the preview must also differ from the
  // opened script.
  const bool preview_differs =
      preview != baseline_[Index(TPart::Memo6)] && (!opened_script_ || preview != *opened_script_);
  return suit_left_out_ || preview_differs || SuitPartsDiffer();
}

bool TUnsavedWork::PreviewStale() const {
  Settle();
  // Compares with the suit as last generated, not as last saved, so saving does not make a stale
  // preview fresh.
  return !generated_from_ ||
         !std::equal(generated_from_->begin(), generated_from_->end(), shown_.begin());
}

bool TUnsavedWork::PreviewHandEdited() const {
  Settle();
  return shown_[Index(TPart::Memo6)] != filled_preview_;
}

bool TUnsavedWork::MustAsk(TSetAside command) const {
  // Discard at the session's end also covers the close that follows; an edit, a save or a newly
  // filled window brings the question back.
  if (command == TSetAside::Close && discard_on_close_) return false;
  return Modified();
}

QString TUnsavedWork::UnsavedQuestion(TSetAside command) {
  QString before;
  switch (command) {
    case TSetAside::NewSuit:
      before = QStringLiteral("starting a new suit");
      break;
    case TSetAside::Open:
      before = QStringLiteral("opening another script");
      break;
    case TSetAside::Close:
      before = QStringLiteral("closing");
      break;
    case TSetAside::SessionEnd:
      before = QStringLiteral("the session ends");
      break;
  }
  return QStringLiteral(
             "The suit has changes that are not saved.\n"
             "Save the previewed script before %1?")
      .arg(before);
}

TGoOn TUnsavedWork::Answer(TSetAside command, TUnsavedAnswer answer) {
  switch (answer) {
    case TUnsavedAnswer::Save:
      return TGoOn::AfterSave;
    case TUnsavedAnswer::Discard:
      if (command == TSetAside::SessionEnd) discard_on_close_ = true;
      return TGoOn::Now;
    case TUnsavedAnswer::Cancel:
      break;
  }
  return TGoOn::No;
}

std::optional<QString> TUnsavedWork::StaleQuestion(bool preview_empty) const {
  if (!PreviewStale()) return std::nullopt;
  // Reached only when stale: an empty preview that matches its suit gets no question here, and
  // TSaveQuestions asks about it only over an existing file.
  if (preview_empty) {
    return QStringLiteral(
        "The preview is empty.\nGenerate fills it from the suit and then "
        "saves it; or save the empty preview as it is.");
  }
  return QStringLiteral(
      "The preview is older than the suit: it was not generated from the "
      "suit as it is now.\nGenerate replaces the preview, hand edits "
      "included (Ctrl+Z in the preview brings them back), and then saves "
      "it; or save the preview as it is.");
}

QString TUnsavedWork::OverwriteQuestion(const QString& full_path, bool target_holds_suit,
                                        std::string_view live_set_warning, bool changed_on_disk) {
  QString text = QStringLiteral("Overwrite file") + full_path + QStringLiteral(" ?");
  if (changed_on_disk) {
    text += QStringLiteral(
        "\n\nThe file has changed on disk since it was opened or saved here: "
        "what another program wrote to it is replaced.");
  }
  if (!target_holds_suit) {
    text += QStringLiteral(
        "\n\nThe file stores no suit: SetArmour did not write it, and "
        "what it holds is replaced.");
  }
  if (!live_set_warning.empty()) {
    // The length is passed because a string_view need not end in a zero byte. The closing period
    // is added here.
    text += QStringLiteral("\n\nWarning: ") +
            QString::fromLatin1(live_set_warning.data(),
                                static_cast<qsizetype>(live_set_warning.size())) +
            QLatin1Char('.');
  }
  return text;
}

QString TUnsavedWork::EmptyOverQuestion(const QString& full_path) {
  return QStringLiteral(
             "The preview is empty: saving it would replace \"%1\" with "
             "nothing.\nGenerate fills the preview from the suit and then "
             "saves it.")
      .arg(full_path);
}

QString TUnsavedWork::NoSuitStatus() {
  return QStringLiteral("The file stores no suit: opened as an empty suit");
}

QString TUnsavedWork::NoSuitMessage(const QString& shown_path) {
  return QStringLiteral(
             "\"%1\" stores no suit: SetArmour did not write it, or its "
             "stored inputs after [EOF] were taken out.\nIt opened as an "
             "empty suit. Saving over it replaces the script.")
      .arg(shown_path);
}

QString TUnsavedWork::SuitLeftOutStatus() {
  return QStringLiteral("Saved without the suit as it is now: Generate, then save again");
}

QString TUnsavedWork::UndoGenerateStatus() {
  return QStringLiteral("Ctrl+Z brings back the hand edits");
}

}  // namespace setarmour::ui
