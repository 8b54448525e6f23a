#pragma once

// The pieces of the suit as the game shows them: each item row's art from
// the client's files in the row's colour, with the piece's name and hue in
// words for screen readers. Without client files it says "no client
// files" and offers the folder's dialog.

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

#include "pieces/ClientFolderSetting.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace setarmour::ui {

// One item row as the view shows it.
struct TPieceRow {
  int row = 0;     // the grid's item row, from 1
  QString name;    // the Name cell
  QString id;      // the ID cell
  QString colour;  // the Colour cell
  QString layer;   // the Layer cell: worn when a number but 0
  // The graphic the shard's scripts give an ID that is a definition name;
  // -1 when the ID is no such name.
  long long named_graphic = -1;
  // The colour a shard's colour name in the Colour cell always gives; -1
  // when the cell holds no such name.
  long long named_colour = -1;
  // True when the Colour cell names a shard's colour that is picked at
  // random each time: the piece is drawn without a hue.
  bool random_colour = false;
};

// The paperdoll: the body with the worn pieces on it and the carried
// pieces beside it, told in words to screen readers.
class TPaperdoll : public QWidget {
  Q_OBJECT
 public:
  explicit TPaperdoll(QWidget* parent);
  // Shows `doll` (the body with its pieces) and `carried` beside it.
  void Show(const QImage& doll, const std::vector<QImage>& carried, const QString& words);
  // The body and the carried pieces side by side, as shown.
  [[nodiscard]] const QImage& Shown() const { return shown_; }
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage shown_;
};

class TPiecesView : public QWidget {
  Q_OBJECT
 public:
  // Shows the pieces of `folder`'s files, in a window of its own, or as a
  // tool window of `parent` when there is one.
  TPiecesView(TClientFolder& folder, QWidget* parent);

  // Shows `rows`, each with its piece when its ID and Colour are numbers
  // the client's files know.
  void ShowRows(std::vector<TPieceRow> rows);

  // Where the folder button asks for a folder; by default the system's
  // folder dialog. An empty answer changes nothing.
  void UseFolderChooser(std::function<QString(QWidget*, const QString&)> chooser);

  // The side of each piece's picture, in pixels.
  static constexpr int kPictureSide = 64;

  QLabel* Status = nullptr;             // "no client files", or the folder
  QPushButton* FolderButton = nullptr;  // "Client &Folder..."
  QListWidget* Pieces = nullptr;        // one entry per item row
  QComboBox* Body = nullptr;            // "Male", "Female"
  TPaperdoll* Doll = nullptr;           // the set on the body

 signals:
  // A piece was activated (Enter, double click): its row's colour is to
  // be chosen.
  void ColourAsked(int row);

 private:
  void ChooseFolder();
  void Refresh();
  // The paperdoll of the worn pieces, the carried ones beside it, and the
  // words that tell them.
  void ShowDoll(const std::vector<TClientFolder::TWorn>& worn, const std::vector<QImage>& carried,
                const QStringList& worn_words, const QStringList& carried_words);

  TClientFolder& folder_;
  std::vector<TPieceRow> rows_;
  std::function<QString(QWidget*, const QString&)> chooser_;
};

// The graphic or colour number a cell holds as the server reads it (hex
// after a leading 0, else decimal), or -1 when it holds no plain number.
[[nodiscard]] long long CellNumber(const QString& cell);

}  // namespace setarmour::ui
