#include "pieces/ColourPicker.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "pieces/ClientFolderSetting.h"
#include "pieces/PiecesView.h"

namespace setarmour::ui {

namespace {

constexpr int kSide = 44;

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
  return QStringLiteral("0") + QString::number(number, 16).toUpper();
}

THueModel::THueModel(const TClientFolder& folder, std::uint32_t graphic, QObject* parent)
    : QAbstractListModel(parent), folder_(folder), graphic_(graphic) {
  const ClientFiles* files = folder.Files();
  if (files != nullptr && files->hues) count_ = static_cast<int>(files->hues->Count());
}

int THueModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant THueModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count_) return {};
  const auto number = static_cast<std::uint32_t>(index.row() + 1);
  switch (role) {
    case Qt::DisplayRole:
      return QStringLiteral("%1  %2  %3")
          .arg(number)
          .arg(ColourText(number), folder_.HueName(number));
    case Qt::AccessibleTextRole:
      return QStringLiteral("Hue %1, colour %2, %3")
          .arg(number)
          .arg(ColourText(number), folder_.HueName(number));
    case Qt::DecorationRole:
      return Fitted(folder_.Picture(graphic_, number));
    case Qt::UserRole:
      return number;
    default:
      return {};
  }
}

void THueFilter::SetSearch(const QString& search) {
  search_ = search.trimmed();
  const long long number = CellNumber(search_);
  number_ = number >= 0 ? std::optional<long long>(number) : std::nullopt;
  bool ok = false;
  const long long hex = search_.toLongLong(&ok, 16);
  hex_ = ok ? std::optional<long long>(hex) : std::nullopt;
  invalidateFilter();
}

bool THueFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
  if (search_.isEmpty()) return true;
  const QModelIndex index = sourceModel()->index(row, 0, parent);
  const long long number = index.data(Qt::UserRole).toLongLong();
  if ((number_ && *number_ == number) || (hex_ && *hex_ == number)) return true;
  const QString text = index.data(Qt::DisplayRole).toString();
  return text.section(QStringLiteral("  "), 2).contains(search_, Qt::CaseInsensitive);
}

TColourPicker::TColourPicker(const TClientFolder& folder, std::uint32_t graphic,
                             std::uint32_t colour, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Choose the Colour"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("&Find a hue by number or name:"), this);
  Search = new QLineEdit(this);
  label->setBuddy(Search);
  Hues = new QListView(this);
  Hues->setAccessibleName(QStringLiteral("Hues"));
  Hues->setIconSize(QSize(kSide, kSide));
  Hues->setUniformItemSizes(true);
  model_ = new THueModel(folder, graphic, this);
  filter_ = new THueFilter(this);
  filter_->setSourceModel(model_);
  Hues->setModel(filter_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(label);
  layout->addWidget(Search);
  layout->addWidget(Hues, 1);
  layout->addWidget(buttons);
  connect(Search, &QLineEdit::textChanged, filter_, &THueFilter::SetSearch);
  connect(Search, &QLineEdit::textChanged, this, [this] {
    if (filter_->rowCount() > 0) Hues->setCurrentIndex(filter_->index(0, 0));
  });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(Hues, &QListView::activated, this, &QDialog::accept);
  const auto number = static_cast<int>(colour & 0x3FFF);
  if (number >= 1 && number <= model_->rowCount({})) {
    Hues->setCurrentIndex(filter_->mapFromSource(model_->index(number - 1, 0)));
  }
  resize(360, 480);
}

std::optional<std::uint32_t> TColourPicker::Chosen() const {
  const QModelIndex current = Hues->currentIndex();
  if (result() != QDialog::Accepted || !current.isValid()) return std::nullopt;
  return current.data(Qt::UserRole).toUInt();
}

}  // namespace setarmour::ui
