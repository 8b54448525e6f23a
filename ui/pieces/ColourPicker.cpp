/*
 * Lets the user pick a hue from a searchable list and turns the pick into text for a Colour cell.
 * Typing runs Find, which asks the shard's colours for matches, hands them to the model for its
 * labels and to the filter for its rows, then selects the first row left. The model takes names
 * and pictures from the client folder, which it holds by reference. Model and filter also keep
 * pointers to the shard's colours, so folder and colours must both outlive the dialog. Chosen and
 * ChosenText answer only after the dialog was accepted.
 */
#include "pieces/ColourPicker.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QVBoxLayout>

#include <string_view>
#include <utility>

#include "pieces/ClientFolderSetting.h"
#include "pieces/PiecesView.h"

namespace setarmour::ui {

namespace {

constexpr int kSide = 44;

// Larger pictures shrink with their proportions kept, smaller ones stay as they are: 88 by 44
// becomes 44 by 22 at (0, 11), while 20 by 30 is drawn unscaled at (12, 7). A null picture gives a
// clear square, so the row's text stays in line with the others.
QPixmap Fitted(const QImage& picture) {
  QPixmap square(kSide, kSide);
  square.fill(Qt::transparent);
  if (picture.isNull()) return square;
  const QImage fitted =
      picture.width() > kSide || picture.height() > kSide
          ? picture.scaled(kSide, kSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
          : picture;
  QPainter painter(&square);
  painter.drawImage((kSide - fitted.width()) / 2, (kSide - fitted.height()) / 2, fitted);
  return square;
}

}  // namespace

QString ColourText(std::uint32_t number) {
  return QString::fromStdString(ColourNumberText(number));
}

THueModel::THueModel(const TClientFolder& folder, std::uint32_t graphic,
                     const ShardColours* colours, QObject* parent)
    : QAbstractListModel(parent), folder_(folder), graphic_(graphic), colours_(colours) {
  const ClientFiles* files = folder.Files();
  // Counted once, here. Without a hues file the count stays 0 and the list is empty.
  if (files != nullptr && files->hues) count_ = static_cast<int>(files->hues->Count());
}

// A list has no children, so Qt's models must answer 0 for a valid parent.
int THueModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

void THueModel::ShowFound(std::vector<const ShardColours::Colour*> found) {
  // Colours with a fixed hue are dropped because ShardNamesText gets those from NamesOf; keeping
  // them would risk naming them twice.
  std::erase_if(found, [](const ShardColours::Colour* colour) { return !colour->values.random; });
  // With no random colours before or now, no label changes and the views need no repaint.
  if (found.empty() && found_random_.empty()) return;
  found_random_ = std::move(found);
  if (count_ > 0) emit dataChanged(index(0, 0), index(count_ - 1, 0), {Qt::DisplayRole});
}

QString THueModel::ShardNamesText(std::uint32_t number) const {
  if (colours_ == nullptr) return {};
  QStringList names;
  // A string_view need not end in a zero byte, so its length is passed along.
  for (const std::string_view name : colours_->NamesOf(number)) {
    names << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  }
  for (const ShardColours::Colour* colour : found_random_) {
    if (colour->values.Gives(number)) {
      names << QStringLiteral("%1 (at random)").arg(QString::fromStdString(colour->name));
    }
  }
  return names.join(QStringLiteral(", "));
}

QVariant THueModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count_) return {};
  // Rows count from 0 and hues from 1: row 1153 is hue 1154, shown as "1154  0482". Hue 0 is thus
  // never offered.
  const auto number = static_cast<std::uint32_t>(index.row() + 1);
  switch (role) {
    case Qt::DisplayRole: {
      QStringList parts = {QString::number(number), ColourText(number), folder_.HueName(number),
                           ShardNamesText(number)};
      // A hue without a client or shard name leaves empty parts, which would otherwise show as
      // stray separators.
      parts.removeAll(QString());
      return parts.join(QStringLiteral("  "));
    }
    case Qt::AccessibleTextRole: {
      QStringList parts = {QStringLiteral("Hue %1").arg(number),
                           QStringLiteral("colour %1").arg(ColourText(number)),
                           folder_.HueName(number)};
      const QString shard = ShardNamesText(number);
      if (!shard.isEmpty()) parts << QStringLiteral("the shard's %1").arg(shard);
      parts.removeAll(QString());
      return parts.join(QStringLiteral(", "));
    }
    case Qt::DecorationRole:
      return Fitted(folder_.Picture(graphic_, number));
    case Qt::UserRole:
      return number;
    case kClientNameRole:
      return folder_.HueName(number);
    default:
      return {};
  }
}

// The text is read both as a cell would be and as bare hex, since a user may leave out the leading
// 0. "482" gives 482 and 1154 (hex 482), so both hues are kept; "0482" gives 1154 either way. A
// word made only of hex digits, such as "bad", counts as a number as well as a name.
void THueFilter::SetSearch(const QString& search, std::vector<const ShardColours::Colour*> found) {
  search_ = search.trimmed();
  const long long number = CellNumber(search_);
  number_ = number >= 0 ? std::optional<long long>(number) : std::nullopt;
  bool ok = false;
  const long long hex = search_.toLongLong(&ok, 16);
  hex_ = ok ? std::optional<long long>(hex) : std::nullopt;
  found_ = std::move(found);
  // Filters all rows again, so it has to come after every member that filterAcceptsRow reads is
  // set.
  invalidateFilter();
}

bool THueFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
  if (search_.isEmpty()) return true;
  const QModelIndex index = sourceModel()->index(row, 0, parent);
  const long long number = index.data(Qt::UserRole).toLongLong();
  // Numbers must match whole: "48" keeps hues 48 and 72 (hex 48), but not 480 on account of its
  // number. Names further down match on any part.
  if ((number_ && *number_ == number) || (hex_ && *hex_ == number)) return true;
  for (const ShardColours::Colour* colour : found_) {
    if (colour->values.Gives(number)) return true;
  }
  return index.data(THueModel::kClientNameRole).toString().contains(search_, Qt::CaseInsensitive);
}

TColourPicker::TColourPicker(const TClientFolder& folder, std::uint32_t graphic,
                             const ShardColours* colours, const QString& cell, QWidget* parent)
    : QDialog(parent), colours_(colours), cell_(cell) {
  setWindowTitle(QStringLiteral("Choose the Colour"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(
      colours != nullptr ? QStringLiteral("&Find a hue by number, name or the shard's colour name:")
                         : QStringLiteral("&Find a hue by number or name:"),
      this);
  Search = new QLineEdit(this);
  label->setBuddy(Search);
  Hues = new QListView(this);
  Hues->setAccessibleName(QStringLiteral("Hues"));
  Hues->setIconSize(QSize(kSide, kSide));
  Hues->setUniformItemSizes(true);
  model_ = new THueModel(folder, graphic, colours, this);
  filter_ = new THueFilter(this);
  filter_->setSourceModel(model_);
  Hues->setModel(filter_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(label);
  layout->addWidget(Search);
  layout->addWidget(Hues, 1);
  layout->addWidget(buttons);
  connect(Search, &QLineEdit::textChanged, this, &TColourPicker::Find);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(Hues, &QListView::activated, this, &QDialog::accept);
  // The cell's hue: its number, or the one its colour name always gives.
  long long number = CellNumber(cell);
  if (number < 0 && colours != nullptr) {
    number = colours->ValueOf(cell.toStdString()).value_or(-1);
  }
  // An empty cell, an unknown name or a number beyond the hues file selects nothing. The search is
  // still empty here, so the filter holds every row and the mapping finds the hue.
  if (number >= 1 && number <= model_->rowCount({})) {
    Hues->setCurrentIndex(filter_->mapFromSource(model_->index(static_cast<int>(number) - 1, 0)));
    Hues->scrollTo(Hues->currentIndex());
  }
  // Room for the shard's names beside the hues.
  resize(colours != nullptr ? 460 : 360, 480);
}

// The model gets a copy of the matches before the filter takes them by move; the other way round
// it would receive an empty list. Selecting the first row lets Ok take the best-placed match
// straight after typing.
void TColourPicker::Find(const QString& search) {
  std::vector<const ShardColours::Colour*> found;
  if (colours_ != nullptr) found = colours_->Matching(search.toStdString());
  model_->ShowFound(found);
  filter_->SetSearch(search, std::move(found));
  if (filter_->rowCount() > 0) {
    Hues->setCurrentIndex(filter_->index(0, 0));
    Hues->scrollTo(Hues->currentIndex());
  }
}

std::optional<std::uint32_t> TColourPicker::Chosen() const {
  const QModelIndex current = Hues->currentIndex();
  // After Cancel a row may still be current, so the dialog's result is tested too. A search that
  // leaves no rows has no current one, and even Ok then gives nothing.
  if (result() != QDialog::Accepted || !current.isValid()) return std::nullopt;
  return current.data(Qt::UserRole).toUInt();
}

std::optional<QString> TColourPicker::ChosenText() const {
  const std::optional<std::uint32_t> chosen = Chosen();
  if (!chosen) return std::nullopt;
  // The old cell text and the search go along with the hue, as a name may be wanted instead of a
  // number.
  return QString::fromStdString(
      ChosenColourText(colours_, cell_.toStdString(), *chosen, Search->text().toStdString()));
}

}  // namespace setarmour::ui
