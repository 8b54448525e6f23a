#include "pieces/PiecesView.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>
#include <utility>

#include "checks/ServerKnowledge.h"
#include "client/TileData.h"
#include "pieces/ClientFolderSetting.h"

namespace setarmour::ui {

namespace {

// The picture centred on a clear square, shrunk when larger.
QPixmap Square(const QImage& picture, int side) {
  QPixmap square(side, side);
  square.fill(Qt::transparent);
  if (picture.isNull()) return square;
  const QImage fitted =
      picture.width() > side || picture.height() > side
          ? picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
          : picture;
  QPainter painter(&square);
  painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
  return square;
}

QString Hex(long long number) {
  return QStringLiteral("0") + QString::number(number, 16).toUpper();
}

}  // namespace

long long CellNumber(const QString& cell) {
  const std::string text = cell.trimmed().toStdString();
  const ServerNumber number = ReadServerNumber(text);
  const bool plain = number.kind == ServerNumber::Kind::kHex ||
                     (number.kind == ServerNumber::Kind::kDecimal && number.points == 0);
  if (!plain || !number.rest.empty() || number.too_large || number.value < 0) return -1;
  return number.value;
}

TPiecesView::TPiecesView(TClientFolder& folder, QWidget* parent)
    : QWidget(parent, parent != nullptr ? Qt::Tool : Qt::Window), folder_(folder) {
  setObjectName(QStringLiteral("PiecesView"));
  setWindowTitle(QStringLiteral("Pieces"));
  setAccessibleName(QStringLiteral("Pieces"));
  auto* layout = new QVBoxLayout(this);
  Status = new QLabel(this);
  Status->setWordWrap(true);
  FolderButton = new QPushButton(QStringLiteral("Client &Folder..."), this);
  FolderButton->setToolTip(QStringLiteral("Choose the folder of the game client's files"));
  setToolTip(QStringLiteral("Enter or a double click on a piece chooses its colour"));
  Pieces = new QListWidget(this);
  Pieces->setAccessibleName(QStringLiteral("Pieces of the suit"));
  Pieces->setIconSize(QSize(kPictureSide, kPictureSide));
  Pieces->setUniformItemSizes(true);
  layout->addWidget(Status);
  layout->addWidget(FolderButton);
  layout->addWidget(Pieces, 1);
  Status->setBuddy(FolderButton);
  chooser_ = [](QWidget* owner, const QString& start) {
    return QFileDialog::getExistingDirectory(
        owner, QStringLiteral("Choose the Game Client's Folder"), start);
  };
  connect(FolderButton, &QPushButton::clicked, this, &TPiecesView::ChooseFolder);
  connect(&folder_, &TClientFolder::Changed, this, &TPiecesView::Refresh);
  connect(Pieces, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { emit ColourAsked(item->data(Qt::UserRole).toInt()); });
  resize(360, 420);
  Refresh();
}

void TPiecesView::UseFolderChooser(std::function<QString(QWidget*, const QString&)> chooser) {
  chooser_ = std::move(chooser);
}

void TPiecesView::ShowRows(std::vector<TPieceRow> rows) {
  rows_ = std::move(rows);
  Refresh();
}

void TPiecesView::ChooseFolder() {
  const QString chosen = chooser_(this, folder_.Folder());
  if (!chosen.isEmpty()) folder_.Open(chosen);
}

void TPiecesView::Refresh() {
  const ClientFiles* files = folder_.Files();
  if (files == nullptr) {
    Status->setText(folder_.Folder().isEmpty()
                        ? QStringLiteral("No client files: choose the game client's folder.")
                        : QStringLiteral("No client files in %1.")
                              .arg(QDir::toNativeSeparators(folder_.Folder())));
  } else {
    QString text =
        QStringLiteral("Client files of %1").arg(QDir::toNativeSeparators(folder_.Folder()));
    for (const QString& error : folder_.Errors()) text += QLatin1Char('\n') + error;
    Status->setText(text);
  }
  Pieces->clear();
  Pieces->setVisible(files != nullptr);
  if (files == nullptr) return;
  for (const TPieceRow& row : rows_) {
    const long long id = CellNumber(row.id);
    const long long colour = row.colour.trimmed().isEmpty() ? 0 : CellNumber(row.colour);
    QString name = row.name.trimmed();
    if (name.isEmpty() && id > 0 && files->tiles) {
      if (const auto tile = files->tiles->Item(static_cast<std::size_t>(id))) {
        name = QString::fromLatin1(tile->name.data(), static_cast<qsizetype>(tile->name.size()));
      }
    }
    QImage picture;
    if (id > 0 && id <= 0xFFFF && colour >= 0) {
      picture = folder_.Picture(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(colour));
    }
    QString hue = QStringLiteral("no hue");
    if (colour > 0) {
      const auto number = static_cast<std::uint32_t>(colour & 0x3FFF);
      const QString hue_name = folder_.HueName(number);
      hue = QStringLiteral("colour %1").arg(Hex(colour)) +
            (hue_name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(hue_name));
    } else if (colour < 0) {
      hue = QStringLiteral("colour %1 unknown").arg(row.colour.trimmed());
    }
    const QString graphic = id > 0 ? QStringLiteral("ID %1").arg(Hex(id)) : QStringLiteral("no ID");
    const QString words = QStringLiteral("Row %1: %2, %3, %4%5")
                              .arg(row.row)
                              .arg(name.isEmpty() ? QStringLiteral("unnamed") : name, graphic, hue,
                                   picture.isNull() ? QStringLiteral(", no art") : QString());
    auto* item = new QListWidgetItem(QIcon(Square(picture, kPictureSide)), words, Pieces);
    item->setData(Qt::AccessibleTextRole, words);
    item->setData(Qt::UserRole, row.row);
    item->setToolTip(words);
  }
}

}  // namespace setarmour::ui
