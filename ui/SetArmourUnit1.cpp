#include "ui/SetArmourUnit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <array>
#include <string>

#include "generator/Generator.h"
#include "generator/SuitCheck.h"
#include "suit/SuitState.h"
#include "suitfile/SuitFile.h"
#include "ui/Controls.h"
#include "ui/Cp1252.h"
#include "ui/TextGuard.h"

TSetArmourForm* SetArmourForm = nullptr;

// Outside any namespace, as Qt's resource initialisation requires; the
// pictures live in a static library that nothing else references.
static void InitPictures() { Q_INIT_RESOURCE(setarmour); }

namespace {

using setarmour::Finding;
using setarmour::ItemTable;
using setarmour::LineList;
using setarmour::SuitState;
using setarmour::ui::DecodeCp1252;
using setarmour::ui::TMemo;

constexpr std::array<int, ItemTable::kColumns> kColumnWidths = {
    122, 55, 54, 174, 40, 44, 43, 42, 41, 41, 49};
constexpr int kRowHeight = 16;
// The corner mark of a cell with a server finding.
const QColor kFindingMark(255, 0, 0);
constexpr int kFindingMarkSize = 6;

QLabel* AddLabel(QWidget* parent, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QIcon Picture(const char* name) {
  return QIcon(QStringLiteral(":/setarmour/images/%1.xpm")
                   .arg(QLatin1String(name)));
}

QPushButton* AddButton(QWidget* parent, const QString& caption,
                       const char* picture, const QRect& geometry) {
  auto* button = new QPushButton(Picture(picture), caption, parent);
  button->setIconSize(QSize(16, 16));
  button->setGeometry(geometry);
  return button;
}

QLineEdit* AddEdit(QWidget* parent, const QRect& geometry) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(geometry);
  return edit;
}

TMemo* AddMemo(QWidget* parent, const QRect& geometry) {
  auto* memo = new TMemo(parent);
  memo->setGeometry(geometry);
  return memo;
}

// Memo lines shown with a line break after every line, so that a memo
// holding one empty line is not an empty memo.
QString LinesText(const LineList& lines) {
  QString text;
  for (const std::string& line : lines) {
    text += DecodeCp1252(line);
    text += QLatin1Char('\n');
  }
  return text;
}

// The preview's bytes break lines with CR LF; the memo with "\n". One pass:
// replacing each CR LF in place moves the rest of the text every time,
// which grows with the square of the preview's length.
QString PreviewText(std::string_view bytes) {
  std::string lines;
  lines.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    lines.push_back(bytes[i]);
  }
  return DecodeCp1252(lines);
}

std::string PreviewBytes(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(c);
  }
  return bytes;
}

void SetText(QLineEdit& edit, const QString& text) {
  if (edit.text() != text) edit.setText(text);
}

void SetText(TMemo& memo, const QString& text) {
  if (memo.Text() != text) memo.SetText(text);
}

std::string FilePath(const QString& name) {
  return QFile::encodeName(name).toStdString();
}

QString ShownPath(const std::string& path) {
  return QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path)));
}

QString FileErrorText(const QString& what, const setarmour::FileError& error) {
  return QStringLiteral("%1 \"%2\". %3")
      .arg(what, ShownPath(error.path),
           QString::fromLocal8Bit(QByteArray::fromStdString(error.reason)));
}

void AddLine(QString& text, const QString& line) {
  if (!text.isEmpty()) text += QLatin1Char('\n');
  text += line;
}

QString FindingCount(std::size_t count) {
  if (count == 0) return QStringLiteral("No server findings");
  if (count == 1) return QStringLiteral("1 server finding");
  return QStringLiteral("%1 server findings").arg(count);
}

bool IsMemoFinding(const Finding& finding) {
  switch (finding.place) {
    case Finding::Place::kMemo1:
    case Finding::Place::kMemo2:
    case Finding::Place::kMemo3:
    case Finding::Place::kMemo4:
    case Finding::Place::kMemo5:
      return true;
    case Finding::Place::kSuitName:
    case Finding::Place::kCategory:
    case Finding::Place::kSubsection:
    case Finding::Place::kGrid:
      return false;
  }
  return false;
}

// Where the file dialogs start: the shard's script folder where it exists.
QString ScriptsFolder() {
  const QString sphere = QStringLiteral("c:\\sphere\\scripts");
  return QDir(sphere).exists() ? sphere : QDir::homePath();
}

}  // namespace

TSetArmourForm::TSetArmourForm(QWidget* parent)
    : QWidget(parent),
      own_dialogs_(std::make_unique<setarmour::ui::TQtDialogs>()),
      dialogs_(own_dialogs_.get()) {
  InitPictures();
  setObjectName(QStringLiteral("SetArmourForm"));
  setWindowTitle(QStringLiteral(
      "SetArmour - writes set armour scripts for Sphere shards"));
  setWindowIcon(QIcon(QStringLiteral(":/setarmour/images/setarmour.png")));
  setAcceptDrops(true);
  // Narrow sans-serif faces first, so that the labels fit where they stand.
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"),
                    QStringLiteral("Microsoft Sans Serif"),
                    QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                    QStringLiteral("DejaVu Sans Condensed"),
                    QApplication::font().family()});
  font.setPixelSize(11);
  setFont(font);
  move(9, 124);
  resize(746, 299);

  OD1 = {QStringLiteral("Choose the Generated Set Armour Edit"),
         QStringLiteral("Script Files (*.scp);;All Files (*.*)"),
         ScriptsFolder()};
  SD1 = {QStringLiteral("Choose Where to Save the Script"),
         QStringLiteral("Script Files (*.Scp);;All Files (*.*)"),
         ScriptsFolder()};

  BuildPanel();
  BuildPages();
  BindEvents();
  BindShortcuts();
  FormCreate();
}

TSetArmourForm::~TSetArmourForm() = default;

void TSetArmourForm::UseDialogs(setarmour::ui::TFormDialogs& dialogs) {
  dialogs_ = &dialogs;
}

void TSetArmourForm::UseWriteCall(setarmour::WriteCall write_call) {
  write_call_ = write_call;
}

void TSetArmourForm::BuildPanel() {
  Panel1 = new QFrame(this);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setGeometry(0, 0, 746, 41);

  SpeedButton2 = new QToolButton(Panel1);
  SpeedButton2->setIcon(Picture("newsuit"));
  SpeedButton2->setToolTip(QStringLiteral("New suit"));
  SpeedButton2->setGeometry(8, 8, 23, 22);
  SpeedButton1 = new QToolButton(Panel1);
  SpeedButton1->setIcon(Picture("openfolder"));
  SpeedButton1->setToolTip(QStringLiteral("Open a saved script"));
  SpeedButton1->setGeometry(32, 8, 23, 22);
  for (QToolButton* button : {SpeedButton2, SpeedButton1}) {
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::NoFocus);
  }

  Label1 = AddLabel(Panel1, QStringLiteral("Suit Name :"), 66, 12);
  Edit1 = AddEdit(Panel1, QRect(128, 8, 417, 21));
  BitBtn1 = AddButton(Panel1, QStringLiteral("Close"), "close",
                      QRect(664, 8, 75, 25));
}

void TSetArmourForm::BuildPages() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setGeometry(0, 48, 745, 249);

  TabSheet1 = new QWidget;
  PageControl1->addTab(TabSheet1, QStringLiteral("#1 Suit Contents"));
  AddLabel(TabSheet1,
           QStringLiteral("Here is where you define the basic qualities of "
                          "the items to be created for the suit"),
           0, 0);
  AddLabel(TabSheet1,
           QStringLiteral("If a cell is left blank it is assumed that the "
                          "field does not exist for that item "),
           384, 0);
  AddLabel(TabSheet1,
           QStringLiteral("Layer of 0 or Blank = Item need only be held for "
                          "the Set Effect to occur (Has no other impact)"),
           288, 16);
  CheckBox1 = new QCheckBox(
      QStringLiteral("Preface Item names with the suit name"), TabSheet1);
  CheckBox1->setGeometry(0, 16, 217, 17);
  SG1 = new setarmour::ui::TStringGrid(ItemTable::kColumns,
                                       ItemTable::kItemRows, kRowHeight,
                                       TabSheet1);
  SG1->setGeometry(0, 32, 737, 185);
  for (int c = 0; c < ItemTable::kColumns; ++c) {
    SG1->setColumnWidth(c, kColumnWidths[static_cast<std::size_t>(c)]);
  }

  TabSheet2 = new QWidget;
  PageControl1->addTab(TabSheet2, QStringLiteral("Specifc Effects"));
  AddLabel(TabSheet2,
           QStringLiteral("Here you enter the script that occurs during the "
                          "@Equip and @Unequip Events"),
           8, 8);
  AddLabel(TabSheet2, QStringLiteral("ON=@Equip"), 8, 24);
  Memo1 = AddMemo(TabSheet2, QRect(8, 40, 321, 177));
  AddLabel(TabSheet2, QStringLiteral("ON=@Unequip"), 336, 24);
  Memo2 = AddMemo(TabSheet2, QRect(336, 40, 393, 177));

  TabSheet3 = new QWidget;
  PageControl1->addTab(TabSheet3, QStringLiteral("Set Effects"));
  AddLabel(TabSheet3,
           QStringLiteral("Here you enter the script that occurs when all "
                          "the items in the set are equipped"),
           112, 0);
  AddLabel(TabSheet3, QStringLiteral("Wearing Full Set"), 8, 16);
  Memo3 = AddMemo(TabSheet3, QRect(8, 32, 345, 177));
  AddLabel(TabSheet3, QStringLiteral("Not Wearing Full Set"), 360, 16);
  Memo4 = AddMemo(TabSheet3, QRect(360, 32, 369, 177));

  TabSheet4 = new QWidget;
  PageControl1->addTab(TabSheet4, QStringLiteral("Other Item Triggers"));
  AddLabel(TabSheet4,
           QStringLiteral("Here you can enter code that is added to each of "
                          "the items in the set. Such as on=@Click script "
                          "and so forth"),
           32, 8);
  Memo5 = AddMemo(TabSheet4, QRect(8, 32, 721, 177));

  TabSheet5 = new QWidget;
  // "&&" shows one "&"; a single one would mark a shortcut letter.
  PageControl1->addTab(TabSheet5,
                       QStringLiteral("Generate && Preview Script"));
  CheckBox2 = new QCheckBox(
      QStringLiteral("Consume Non Equippable Items when the set it is "
                     "complete and enacted"),
      TabSheet5);
  CheckBox2->setGeometry(0, 8, 369, 17);
  BitBtn2 = AddButton(TabSheet5, QStringLiteral("Generate Script"),
                      "generate", QRect(0, 32, 113, 25));
  Edit2 = AddEdit(TabSheet5, QRect(115, 34, 246, 21));
  QPalette silver = Edit2->palette();
  silver.setColor(QPalette::Base, QColor(192, 192, 192));
  Edit2->setPalette(silver);
  Edit2->setFocusPolicy(Qt::ClickFocus);
  AddLabel(TabSheet5, QStringLiteral("Axis Definitions"), 456, 0);
  AddLabel(TabSheet5, QStringLiteral("Category :"), 388, 20);
  Edit3 = AddEdit(TabSheet5, QRect(440, 16, 137, 21));
  AddLabel(TabSheet5, QStringLiteral("Subsection :"), 377, 44);
  Edit4 = AddEdit(TabSheet5, QRect(440, 40, 137, 21));
  BitBtn3 = AddButton(TabSheet5, QStringLiteral("Save Previewed Script"),
                      "save", QRect(584, 32, 147, 25));
  Memo6 = AddMemo(TabSheet5, QRect(0, 64, 737, 153));

  const std::array<QWidget*, 16> order = {
      Edit1, BitBtn1, PageControl1->tabBar(), SG1, CheckBox1, Memo1,
      Memo2, Memo3,   Memo4, Memo5, CheckBox2, BitBtn2, Memo6, BitBtn3,
      Edit3, Edit4};
  // The tab bar, not the page control, so that the pages' controls are not
  // moved along with it.
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1], order[i]);
  }
}

void TSetArmourForm::BindEvents() {
  using setarmour::ui::GuardLineEdit;
  using setarmour::ui::LineBreakRefusal;
  using setarmour::ui::SettingRefusal;
  using setarmour::ui::TGuardValidator;

  // Every control's object name is its member name.
  const std::array<std::pair<QObject*, const char*>, 26> names = {{
      {Panel1, "Panel1"},       {SpeedButton1, "SpeedButton1"},
      {SpeedButton2, "SpeedButton2"}, {Label1, "Label1"},
      {Edit1, "Edit1"},         {Edit2, "Edit2"},
      {Edit3, "Edit3"},         {Edit4, "Edit4"},
      {BitBtn1, "BitBtn1"},     {BitBtn2, "BitBtn2"},
      {BitBtn3, "BitBtn3"},     {PageControl1, "PageControl1"},
      {TabSheet1, "TabSheet1"}, {TabSheet2, "TabSheet2"},
      {TabSheet3, "TabSheet3"}, {TabSheet4, "TabSheet4"},
      {TabSheet5, "TabSheet5"}, {CheckBox1, "CheckBox1"},
      {CheckBox2, "CheckBox2"}, {SG1, "SG1"},
      {Memo1, "Memo1"},         {Memo2, "Memo2"},
      {Memo3, "Memo3"},         {Memo4, "Memo4"},
      {Memo5, "Memo5"},         {Memo6, "Memo6"}}};
  for (const auto& [object, name] : names) {
    object->setObjectName(QLatin1String(name));
  }

  const std::array<std::pair<QLineEdit*, setarmour::ui::TRefusals>, 4> guards =
      {{{Edit1, {SettingRefusal(QStringLiteral("suit name")), LineBreakRefusal()}},
        {Edit2, {LineBreakRefusal()}},
        {Edit3, {SettingRefusal(QStringLiteral("category")), LineBreakRefusal()}},
        {Edit4,
         {SettingRefusal(QStringLiteral("subsection")), LineBreakRefusal()}}}};
  for (const auto& [edit, refusals] : guards) {
    connect(GuardLineEdit(*edit, refusals), &TGuardValidator::Refused, this,
            &TSetArmourForm::ShowStatus);
  }
  for (TMemo* memo : {Memo1, Memo2, Memo3, Memo4, Memo5, Memo6}) {
    connect(memo, &TMemo::Refused, this, &TSetArmourForm::ShowStatus);
    memo->SetHighlighted(true);
  }
  connect(SG1, &setarmour::ui::TStringGrid::Refused, this,
          &TSetArmourForm::ShowStatus);
  connect(SG1, &setarmour::ui::TStringGrid::Told, this,
          &TSetArmourForm::ShowStatus);
  connect(SG1, &setarmour::ui::TStringGrid::DrawCell, this,
          &TSetArmourForm::SG1DrawCell);
  connect(SG1, &QTableWidget::itemChanged, this, &TSetArmourForm::RecheckItems);
  for (QLineEdit* edit : {Edit1, Edit3, Edit4}) {
    connect(edit, &QLineEdit::textChanged, this, &TSetArmourForm::RecheckItems);
  }

  // The boxes take dropped text and would type a dropped file's name; the
  // memos pass dropped files on to the window themselves.
  for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4}) {
    edit->installEventFilter(this);
  }

  connect(SpeedButton2, &QToolButton::clicked, this,
          &TSetArmourForm::SpeedButton2Click);
  connect(SpeedButton1, &QToolButton::clicked, this,
          &TSetArmourForm::SpeedButton1Click);
  connect(BitBtn1, &QPushButton::clicked, this, &TSetArmourForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TSetArmourForm::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TSetArmourForm::BitBtn3Click);
}

void TSetArmourForm::BindShortcuts() {
  struct TCommand {
    QAbstractButton* button;
    QKeySequence keys;
    const char* tip;
    void (TSetArmourForm::*handler)();
  };
  const std::array<TCommand, 5> commands = {{
      {SpeedButton2, QKeySequence(Qt::CTRL | Qt::Key_N), "New suit",
       &TSetArmourForm::SpeedButton2Click},
      {SpeedButton1, QKeySequence(Qt::CTRL | Qt::Key_O),
       "Open a saved script", &TSetArmourForm::SpeedButton1Click},
      {BitBtn3, QKeySequence(Qt::CTRL | Qt::Key_S),
       "Save the previewed script", &TSetArmourForm::BitBtn3Click},
      {BitBtn2, QKeySequence(Qt::Key_F9), "Generate the script",
       &TSetArmourForm::BitBtn2Click},
      {BitBtn1, QKeySequence(Qt::CTRL | Qt::Key_Q), "Close the window",
       &TSetArmourForm::BitBtn1Click},
  }};
  // Window-wide, so that they work from any control; none of them is a key
  // the memos, boxes or the grid use.
  for (const TCommand& command : commands) {
    auto* shortcut = new QShortcut(command.keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, command.handler);
    command.button->setToolTip(
        QStringLiteral("%1 (%2)").arg(QLatin1String(command.tip),
                                      command.keys.toString(
                                          QKeySequence::NativeText)));
  }
}

std::optional<SuitState> TSetArmourForm::ReadControls() {
  SG1->CommitEdit();
  bool ok = true;
  const auto bytes = [&](const QString& text) {
    std::optional<std::string> encoded = setarmour::ui::EncodeCp1252(text);
    if (!encoded && ok) {
      ok = false;
      ShowStatus(setarmour::ui::RefusalMessage(text, {}));
    }
    return encoded.value_or(std::string());
  };

  SuitState suit;
  suit.Edit1 = bytes(Edit1->text());
  for (int r = 0; r < ItemTable::kRows; ++r) {
    for (int c = 0; c < ItemTable::kColumns; ++c) {
      suit.SG1.Cell(c, r) = bytes(SG1->Cell(c, r));
    }
  }
  suit.CheckBox1 = CheckBox1->isChecked();
  suit.CheckBox2 = CheckBox2->isChecked();
  suit.Edit3 = bytes(Edit3->text());
  suit.Edit4 = bytes(Edit4->text());
  suit.Memo1 = setarmour::SplitLines(bytes(Memo1->Text()));
  suit.Memo2 = setarmour::SplitLines(bytes(Memo2->Text()));
  suit.Memo3 = setarmour::SplitLines(bytes(Memo3->Text()));
  suit.Memo4 = setarmour::SplitLines(bytes(Memo4->Text()));
  suit.Memo5 = setarmour::SplitLines(bytes(Memo5->Text()));
  suit.Memo6 = PreviewBytes(bytes(Memo6->Text()));
  suit.Edit2 = bytes(Edit2->text());
  if (!ok) return std::nullopt;
  return suit;
}

void TSetArmourForm::WriteControls(const SuitState& suit) {
  SG1->CommitEdit();
  const QScopedValueRollback<bool> filling(filling_, true);
  SetText(*Edit1, DecodeCp1252(suit.Edit1));
  for (int r = 0; r < ItemTable::kRows; ++r) {
    for (int c = 0; c < ItemTable::kColumns; ++c) {
      SG1->SetCell(c, r, DecodeCp1252(suit.SG1.Cell(c, r)));
    }
  }
  CheckBox1->setChecked(suit.CheckBox1);
  CheckBox2->setChecked(suit.CheckBox2);
  SetText(*Edit3, DecodeCp1252(suit.Edit3));
  SetText(*Edit4, DecodeCp1252(suit.Edit4));
  SetText(*Memo1, LinesText(suit.Memo1));
  SetText(*Memo2, LinesText(suit.Memo2));
  SetText(*Memo3, LinesText(suit.Memo3));
  SetText(*Memo4, LinesText(suit.Memo4));
  SetText(*Memo5, LinesText(suit.Memo5));
  SetText(*Memo6, PreviewText(suit.Memo6));
  SetText(*Edit2, DecodeCp1252(suit.Edit2));
}

void TSetArmourForm::ShowStatus(const QString& text) {
  Edit2->setText(text);
  Edit2->setCursorPosition(0);
}

std::optional<SuitState> TSetArmourForm::ReadItems() const {
  SuitState suit;
  std::optional<std::string> name = setarmour::ui::EncodeCp1252(Edit1->text());
  if (!name) return std::nullopt;
  suit.Edit1 = std::move(*name);
  std::optional<std::string> category = setarmour::ui::EncodeCp1252(Edit3->text());
  std::optional<std::string> subsection = setarmour::ui::EncodeCp1252(Edit4->text());
  if (!category || !subsection) return std::nullopt;
  suit.Edit3 = std::move(*category);
  suit.Edit4 = std::move(*subsection);
  for (int r = 1; r < ItemTable::kRows; ++r) {
    for (int c = 0; c < ItemTable::kColumns; ++c) {
      std::optional<std::string> cell =
          setarmour::ui::EncodeCp1252(SG1->Cell(c, r));
      if (!cell) return std::nullopt;
      suit.SG1.Cell(c, r) = std::move(*cell);
    }
  }
  return suit;
}

void TSetArmourForm::ShowChecked(const SuitState& suit) {
  WriteControls(suit);
  ShowFindings(setarmour::CheckSuit(suit));
}

void TSetArmourForm::RecheckItems() {
  if (filling_) return;
  const std::optional<SuitState> items = ReadItems();
  if (!items) return;
  std::vector<Finding> findings = setarmour::CheckSuit(*items);
  for (const Finding& finding : findings_) {
    if (IsMemoFinding(finding)) findings.push_back(finding);
  }
  ShowFindings(std::move(findings));
}

void TSetArmourForm::ShowFindings(std::vector<Finding> findings) {
  const QScopedValueRollback<bool> filling(filling_, true);
  findings_ = std::move(findings);
  QString name_note;
  QString category_note;
  QString subsection_note;
  std::array<QString, 5> memo_notes;
  std::vector<QString> cell_notes(
      static_cast<std::size_t>(ItemTable::kRows * ItemTable::kColumns));
  for (const Finding& finding : findings_) {
    const QString message = DecodeCp1252(finding.message);
    switch (finding.place) {
      case Finding::Place::kSuitName:
        AddLine(name_note, message);
        break;
      case Finding::Place::kCategory:
        AddLine(category_note, message);
        break;
      case Finding::Place::kSubsection:
        AddLine(subsection_note, message);
        break;
      case Finding::Place::kGrid:
        if (finding.row >= 1 && finding.row < ItemTable::kRows &&
            finding.column >= 1 && finding.column <= ItemTable::kColumns) {
          AddLine(cell_notes[static_cast<std::size_t>(
                      finding.row * ItemTable::kColumns + finding.column - 1)],
                  message);
        }
        break;
      case Finding::Place::kMemo1:
      case Finding::Place::kMemo2:
      case Finding::Place::kMemo3:
      case Finding::Place::kMemo4:
      case Finding::Place::kMemo5: {
        const auto memo = static_cast<std::size_t>(finding.place) -
                          static_cast<std::size_t>(Finding::Place::kMemo1);
        AddLine(memo_notes[memo],
                QStringLiteral("Line %1: %2").arg(finding.row).arg(message));
      }
    }
  }
  Edit1->setToolTip(name_note);
  Edit3->setToolTip(category_note);
  Edit4->setToolTip(subsection_note);
  for (int r = 1; r < ItemTable::kRows; ++r) {
    for (int c = 0; c < ItemTable::kColumns; ++c) {
      const auto i = static_cast<std::size_t>(r * ItemTable::kColumns + c);
      SG1->SetNote(c, r, cell_notes[i]);
    }
  }
  const std::array<TMemo*, 5> memos = {Memo1, Memo2, Memo3, Memo4, Memo5};
  for (std::size_t i = 0; i < memos.size(); ++i) {
    memos[i]->setToolTip(memo_notes[i]);
  }
  Edit2->setToolTip(FindingCount(findings_.size()));
}

void TSetArmourForm::NewSuitCommand() {
  SuitState suit;
  setarmour::NewSuit(suit);
  ShowChecked(suit);
}

void TSetArmourForm::FormCreate() {
  NewSuitCommand();
  PageControl1->setCurrentIndex(0);
  Edit1->setFocus();
}

void TSetArmourForm::SpeedButton2Click() { NewSuitCommand(); }

void TSetArmourForm::SpeedButton1Click() {
  const QString name = dialogs_->ChooseOpenFile(this, OD1);
  if (!name.isEmpty()) OpenFile(name);
}

void TSetArmourForm::OpenStartupFile(const QStringList& arguments) {
  if (arguments.size() > 1) OpenFile(arguments.at(1));
}

void TSetArmourForm::OpenFile(const QString& name) {
  const std::string path = FilePath(name);
  if (!setarmour::FileExists(path)) {
    dialogs_->ShowMessage(this, QStringLiteral("Invalid Filename"));
    return;
  }
  const setarmour::OpenResult opened = setarmour::OpenSuitFile(path);
  if (opened.error) {
    dialogs_->ShowError(this, FileErrorText(QStringLiteral("Cannot open file"),
                                            *opened.error));
    return;
  }
  ShowChecked(opened.suit);
}

void TSetArmourForm::BitBtn1Click() { close(); }

void TSetArmourForm::BitBtn2Click() {
  std::optional<SuitState> suit = ReadControls();
  if (!suit) return;
  setarmour::Generate(*suit);
  // Generate changes only the preview and the status line; the other
  // controls already hold the suit, and refilling long memos is not cheap.
  SetText(*Memo6, PreviewText(suit->Memo6));
  SetText(*Edit2, DecodeCp1252(suit->Edit2));
  ShowFindings(setarmour::CheckSuit(*suit));
}

std::optional<std::string> TSetArmourForm::ReadPreview() {
  const QString text = Memo6->Text();
  const std::optional<std::string> bytes = setarmour::ui::EncodeCp1252(text);
  if (!bytes) {
    ShowStatus(setarmour::ui::RefusalMessage(text, {}));
    return std::nullopt;
  }
  return PreviewBytes(*bytes);
}

void TSetArmourForm::BitBtn3Click() {
  // Save writes the preview only.
  const std::optional<std::string> preview = ReadPreview();
  if (!preview) return;
  const QString chosen = dialogs_->ChooseSaveFile(this, SD1);
  if (chosen.isEmpty()) return;
  const std::string path = setarmour::ScriptFileName(FilePath(chosen));
  if (setarmour::FileExists(path)) {
    const QString full = QDir::toNativeSeparators(
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(path)))
            .absoluteFilePath());
    const setarmour::ui::TAnswer answer = dialogs_->AskYesNoCancel(
        this, QStringLiteral("Please Confirm"),
        QStringLiteral("Overwrite file") + full + QStringLiteral(" ?"));
    if (answer != setarmour::ui::TAnswer::Yes) return;
  }
  if (const std::optional<setarmour::FileError> error =
          setarmour::WriteFileAtomically(path, *preview, write_call_)) {
    dialogs_->ShowError(this, FileErrorText(QStringLiteral("Cannot create file"),
                                            *error));
  }
}

void TSetArmourForm::SG1DrawCell(QPainter* Canvas, int ACol, int ARow,
                                 const QRect& Rect) {
  // The header row keeps the grid's standard painting.
  if (ARow == 0) return;
  const QColor light_red(255, 150, 150);
  const QColor light_blue(150, 150, 255);
  Canvas->setPen(light_red);
  Canvas->setBrush(light_red);
  Canvas->fillRect(Rect, light_red);
  if (ARow % 2 == 1) {
    Canvas->setPen(light_blue);
    Canvas->setBrush(light_blue);
    Canvas->fillRect(Rect, light_blue);
  }
  Canvas->setPen(Qt::black);
  QFont plain = SG1->font();
  plain.setBold(false);
  plain.setItalic(false);
  plain.setUnderline(false);
  plain.setStrikeOut(false);
  Canvas->setFont(plain);
  Canvas->drawText(Rect.adjusted(2, 0, 0, 0),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   SG1->Cell(ACol, ARow));
  // A server finding: a red top-right corner, as spreadsheets mark a note.
  if (!SG1->Note(ACol, ARow).isEmpty()) {
    const QPoint corner = Rect.topRight();
    const std::array<QPoint, 3> mark = {
        corner, corner - QPoint(kFindingMarkSize, 0),
        corner + QPoint(0, kFindingMarkSize)};
    Canvas->setPen(kFindingMark);
    Canvas->setBrush(kFindingMark);
    Canvas->drawPolygon(mark.data(), static_cast<int>(mark.size()));
  }
}

void TSetArmourForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the top panel follows the window's width.
  if (Panel1) Panel1->resize(width(), Panel1->height());
}

bool TSetArmourForm::TakeFileDrag(QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (setarmour::ui::DroppedFile(drag->mimeData()).isEmpty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString name = setarmour::ui::DroppedFile(drop->mimeData());
      if (name.isEmpty()) return false;
      drop->acceptProposedAction();
      // Opened once the drop is over, so that a message box does not hold
      // up the program the file was dragged from.
      QMetaObject::invokeMethod(
          this, [this, name] { OpenFile(name); }, Qt::QueuedConnection);
      return true;
    }
    default:
      return false;
  }
}

void TSetArmourForm::dragEnterEvent(QDragEnterEvent* event) {
  if (!TakeFileDrag(event)) event->ignore();
}

void TSetArmourForm::dragMoveEvent(QDragMoveEvent* event) {
  if (!TakeFileDrag(event)) event->ignore();
}

void TSetArmourForm::dropEvent(QDropEvent* event) {
  if (!TakeFileDrag(event)) event->ignore();
}

bool TSetArmourForm::eventFilter(QObject* watched, QEvent* event) {
  return TakeFileDrag(event) || QWidget::eventFilter(watched, event);
}
