/*
 * Shows the suit's pieces as a list with pictures and as a paperdoll, with a line on the state of
 * the client files. New rows, another body and the folder's Changed all lead to Refresh, which
 * rebuilds the whole view from rows_ and the open files, so nothing is updated piecemeal. Refresh
 * parts the pieces into worn and carried by their layer; ShowDoll has the client folder draw the
 * body and hands the result to TPaperdoll, which joins it with the carried pieces into one image.
 * CellNumber is the shared reading of a number cell, with -1 for anything else.
 */
#include "pieces/PiecesView.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

#include <algorithm>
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
  // On a side of 60, a picture of 100 by 50 shrinks to 60 by 30 and is drawn at (0, 15).
  painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
  return square;
}

// The leading 0 marks hex, so 1154 becomes "0482", a text that CellNumber reads back as the same
// number.
QString Hex(long long number) {
  return QStringLiteral("0") + QString::number(number, 16).toUpper();
}

}  // namespace

TPaperdoll::TPaperdoll(QWidget* parent) : QWidget(parent) {
  setAccessibleName(QStringLiteral("Paperdoll"));
  // A plain QWidget takes no focus; with Tab the keyboard can reach the doll and its accessible
  // description.
  setFocusPolicy(Qt::TabFocus);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Lays the doll at the left and the carried pieces in a column beside it. A doll of 260 by 237
// with pieces of 44 by 44 and 30 by 60 gives an image 312 wide (260 + 8 + 44) and 237 high, the
// second piece starting at y 52. A null doll adds no width and draws nothing, so carried pieces
// still appear.
void TPaperdoll::Show(const QImage& doll, const std::vector<QImage>& carried,
                      const QString& words) {
  int width = doll.width();
  int height = doll.height();
  constexpr int kGap = 8;
  int carried_height = 0;
  int carried_width = 0;
  for (const QImage& piece : carried) {
    carried_height += piece.height() + kGap;
    carried_width = std::max(carried_width, piece.width());
  }
  if (carried_width > 0) width += kGap + carried_width;
  height = std::max(height, carried_height);
  // At least 1 by 1, because a QImage without area is null and cannot be painted on.
  shown_ = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32);
  // A new QImage starts with undefined pixels, so it must be cleared before drawing.
  shown_.fill(Qt::transparent);
  QPainter painter(&shown_);
  painter.drawImage(0, 0, doll);
  int y = 0;
  for (const QImage& piece : carried) {
    painter.drawImage(doll.width() + kGap, y, piece);
    y += piece.height() + kGap;
  }
  painter.end();
  setAccessibleDescription(words);
  setToolTip(words);
  // The size hint follows shown_, so the layout has to be told of the new size besides the
  // repaint.
  updateGeometry();
  update();
}

// Holds some room in the layout until the first Show.
QSize TPaperdoll::sizeHint() const { return shown_.isNull() ? QSize(160, 200) : shown_.size(); }

void TPaperdoll::paintEvent(QPaintEvent*) {
  if (shown_.isNull()) return;
  QPainter painter(this);
  // Shrinks to fit but never enlarges; the image is centred across and kept at the top.
  const QImage fitted = shown_.width() > width() || shown_.height() > height()
                            ? shown_.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                            : shown_;
  painter.drawImage((width() - fitted.width()) / 2, 0, fitted);
  // The widget paints itself, so the focus frame has to be drawn here as well.
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

// Accepts hex and decimals without a point, so "0482" and "1154" both give 1154. Text left over
// after the number, a value too large or a negative one gives -1, which therefore can't be
// mistaken for a value read from the cell.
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
  auto* columns = new QHBoxLayout(this);
  auto* doll_column = new QVBoxLayout;
  auto* layout = new QVBoxLayout;
  columns->addLayout(doll_column);
  columns->addLayout(layout, 1);
  auto* body_label = new QLabel(QStringLiteral("&Body:"), this);
  Body = new QComboBox(this);
  Body->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
  body_label->setBuddy(Body);
  Doll = new TPaperdoll(this);
  auto* body_row = new QHBoxLayout;
  body_row->addWidget(body_label);
  body_row->addWidget(Body, 1);
  doll_column->addLayout(body_row);
  doll_column->addWidget(Doll, 1);
  // Connected after the items are added: the first item moves the index from -1 to 0, which would
  // run Refresh before Status and Pieces are created.
  connect(Body, &QComboBox::currentIndexChanged, this, &TPiecesView::Refresh);
  Status = new QLabel(this);
  Status->setWordWrap(true);
  FolderButton = new QPushButton(QStringLiteral("Client &Folder..."), this);
  FolderButton->setToolTip(QStringLiteral("Choose the folder of the game client's files"));
  setToolTip(QStringLiteral("Enter or a double click on a piece chooses its colour"));
  Pieces = new QListWidget(this);
  Pieces->setAccessibleName(QStringLiteral("Pieces of the suit"));
  Pieces->setIconSize(QSize(kPictureSide, kPictureSide));
  Pieces->setUniformItemSizes(true);
  Pieces->setWordWrap(true);
  Pieces->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(Status);
  layout->addWidget(FolderButton);
  layout->addWidget(Pieces, 1);
  Status->setBuddy(FolderButton);
  // The default chooser, which UseFolderChooser can replace. It returns an empty string when the
  // user cancels, and a replacement has to do the same.
  chooser_ = [](QWidget* owner, const QString& start) {
    return QFileDialog::getExistingDirectory(
        owner, QStringLiteral("Choose the Game Client's Folder"), start);
  };
  connect(FolderButton, &QPushButton::clicked, this, &TPiecesView::ChooseFolder);
  connect(&folder_, &TClientFolder::Changed, this, &TPiecesView::Refresh);
  // Each item carries its row's number in UserRole, since rows without a piece are left out and
  // the list position doesn't tell the row.
  connect(Pieces, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { emit ColourAsked(item->data(Qt::UserRole).toInt()); });
  resize(640, 440);
  // Needs every widget above to exist, so it comes last.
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
  // An empty choice means cancelled; passed on, it would close the open folder. Refresh isn't
  // called here, as Open emits Changed.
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
  // Cleared before the early return below, so no pieces of an earlier folder stay in the hidden
  // list.
  Pieces->clear();
  Pieces->setVisible(files != nullptr);
  Body->setVisible(files != nullptr);
  Doll->setVisible(files != nullptr);
  if (files == nullptr) return;
  std::vector<TClientFolder::TWorn> worn;
  std::vector<QImage> carried;
  QStringList worn_words;
  QStringList carried_words;
  for (const TPieceRow& row : rows_) {
    // A graphic found through the shard's index goes before the cell's text, which is then a name
    // and would read as -1.
    const long long id = row.named_graphic >= 0 ? row.named_graphic : CellNumber(row.id);
    const QString colour_cell = row.colour.trimmed();
    // From here on, 0 means no hue and a negative colour one that can't be resolved. The order
    // matters: a name first reads as -1, its fixed hue then replaces that, and a random colour
    // ends as 0 because no single hue stands for it, so its piece is drawn uncoloured.
    long long colour = colour_cell.isEmpty() ? 0 : CellNumber(colour_cell);
    if (row.named_colour >= 0) colour = row.named_colour;
    if (row.random_colour) colour = 0;
    QString name = row.name.trimmed();
    if (name.isEmpty() && id > 0 && files->tiles) {
      if (const auto tile = files->tiles->Item(static_cast<std::size_t>(id))) {
        name = QString::fromLatin1(tile->name.data(), static_cast<qsizetype>(tile->name.size()));
      }
    }
    QImage picture;
    // The range is checked before the casts, as a negative number would turn into a huge unsigned
    // one.
    if (id > 0 && id <= 0xFFFF && colour >= 0) {
      picture = folder_.Picture(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(colour));
    }
    QString hue = QStringLiteral("no hue");
    if (row.random_colour) {
      hue = QStringLiteral("colour %1, a hue at random").arg(colour_cell);
    } else if (colour > 0) {
      // Only the low 14 bits look up the name, while the text shows the whole value: 08482 is
      // named after hue 0482.
      const auto number = static_cast<std::uint32_t>(colour & 0x3FFF);
      const QString hue_name = folder_.HueName(number);
      hue = QStringLiteral("colour %1")
                .arg(row.named_colour >= 0 ? QStringLiteral("%1 (%2)").arg(colour_cell, Hex(colour))
                                           : Hex(colour)) +
            (hue_name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(hue_name));
    } else if (colour < 0) {
      hue = QStringLiteral("colour %1 unknown").arg(row.colour.trimmed());
    }
    QString graphic = id > 0 ? QStringLiteral("ID %1").arg(Hex(id)) : QStringLiteral("no ID");
    if (row.named_graphic >= 0)
      graphic = QStringLiteral("ID %1 (%2)").arg(row.id.trimmed(), Hex(id));
    // The texts go in with a single arg call, which fills its places in one pass, so a piece name
    // that contains "%3" is left as it is.
    const QString words = QStringLiteral("Row %1: %2, %3, %4%5")
                              .arg(row.row)
                              .arg(name.isEmpty() ? QStringLiteral("unnamed") : name, graphic, hue,
                                   picture.isNull() ? QStringLiteral(", no art") : QString());
    const long long layer = CellNumber(row.layer);
    const QString piece_words =
        (name.isEmpty() ? QStringLiteral("unnamed") : name) + QStringLiteral(", ") + hue;
    // An empty, zero or unreadable layer makes the piece carried. A worn one is described even
    // when its ID is out of range and it can't be drawn.
    if (layer > 0) {
      if (id > 0 && id <= 0xFFFF) {
        worn.push_back({static_cast<std::uint32_t>(id),
                        colour > 0 ? static_cast<std::uint32_t>(colour) : 0U,
                        static_cast<int>(layer)});
      }
      worn_words << piece_words + QStringLiteral(" on layer %1").arg(layer);
    } else {
      if (!picture.isNull()) carried.push_back(picture);
      carried_words << piece_words;
    }
    // Passing the list as parent both appends the item and gives the list ownership, so clear()
    // deletes it.
    auto* item = new QListWidgetItem(QIcon(Square(picture, kPictureSide)), words, Pieces);
    item->setData(Qt::AccessibleTextRole, words);
    item->setData(Qt::UserRole, row.row);
    item->setToolTip(words);
  }
  ShowDoll(worn, carried, worn_words, carried_words);
}

// Without the body's gump the doll is null; the words then say so, and the worn and carried pieces
// are still listed.
void TPiecesView::ShowDoll(const std::vector<TClientFolder::TWorn>& worn,
                           const std::vector<QImage>& carried, const QStringList& worn_words,
                           const QStringList& carried_words) {
  // Index 1 is "Female", by the order in which the constructor adds the items.
  const bool female = Body->currentIndex() == 1;
  const QImage doll = folder_.Paperdoll(female, worn);
  QString words = female ? QStringLiteral("Female body") : QStringLiteral("Male body");
  if (doll.isNull()) words += QStringLiteral(", no gump art");
  words += worn_words.isEmpty()
               ? QStringLiteral(", nothing worn")
               : QStringLiteral(" wearing ") + worn_words.join(QStringLiteral("; "));
  if (!carried_words.isEmpty())
    words += QStringLiteral(". Carried: ") + carried_words.join(QStringLiteral("; "));
  Doll->Show(doll, carried, words);
}

}  // namespace setarmour::ui
