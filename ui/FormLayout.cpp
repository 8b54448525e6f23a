// The window's layout: the top panel and the five pages, every control at
// its place and size.

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <array>

#include "suit/SuitState.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "SetArmourUnit1.h"

namespace {

using setarmour::ItemTable;
using setarmour::ui::TMemo;

constexpr std::array<int, ItemTable::kColumns> kColumnWidths = {
    122, 55, 54, 174, 40, 44, 43, 42, 41, 41, 49};
constexpr int kRowHeight = 16;

QLabel* AddLabel(QWidget* parent, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->move(left, top);
  label->adjustSize();
  return label;
}

// Screen readers name a control after its label: the label's text without
// a closing colon.
void NameAfter(QLabel* label, QWidget* control) {
  QString name = label->text().trimmed();
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  control->setAccessibleName(name.trimmed());
  label->setBuddy(control);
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

}  // namespace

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
    button->setAccessibleName(button->toolTip());
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::NoFocus);
  }

  Label1 = AddLabel(Panel1, QStringLiteral("Suit Name :"), 66, 12);
  Edit1 = AddEdit(Panel1, QRect(128, 8, 417, 21));
  NameAfter(Label1, Edit1);
  BitBtn1 = AddButton(Panel1, QStringLiteral("Close"), "close",
                      QRect(664, 8, 75, 25));
}

void TSetArmourForm::BuildPages() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setGeometry(0, 48, 745, 249);

  TabSheet1 = new QWidget;
  PageControl1->addTab(TabSheet1, QStringLiteral("#1 Suit Contents"));
  QLabel* contents = AddLabel(
      TabSheet1,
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
  SG1->setAccessibleName(QStringLiteral("Suit Contents"));
  SG1->setAccessibleDescription(contents->text());

  TabSheet2 = new QWidget;
  PageControl1->addTab(TabSheet2, QStringLiteral("Specifc Effects"));
  AddLabel(TabSheet2,
           QStringLiteral("Here you enter the script that occurs during the "
                          "@Equip and @Unequip Events"),
           8, 8);
  QLabel* equip = AddLabel(TabSheet2, QStringLiteral("ON=@Equip"), 8, 24);
  Memo1 = AddMemo(TabSheet2, QRect(8, 40, 321, 177));
  NameAfter(equip, Memo1);
  QLabel* unequip =
      AddLabel(TabSheet2, QStringLiteral("ON=@Unequip"), 336, 24);
  Memo2 = AddMemo(TabSheet2, QRect(336, 40, 393, 177));
  NameAfter(unequip, Memo2);

  TabSheet3 = new QWidget;
  PageControl1->addTab(TabSheet3, QStringLiteral("Set Effects"));
  AddLabel(TabSheet3,
           QStringLiteral("Here you enter the script that occurs when all "
                          "the items in the set are equipped"),
           112, 0);
  QLabel* full = AddLabel(TabSheet3, QStringLiteral("Wearing Full Set"), 8, 16);
  Memo3 = AddMemo(TabSheet3, QRect(8, 32, 345, 177));
  NameAfter(full, Memo3);
  QLabel* broken =
      AddLabel(TabSheet3, QStringLiteral("Not Wearing Full Set"), 360, 16);
  Memo4 = AddMemo(TabSheet3, QRect(360, 32, 369, 177));
  NameAfter(broken, Memo4);

  TabSheet4 = new QWidget;
  PageControl1->addTab(TabSheet4, QStringLiteral("Other Item Triggers"));
  QLabel* triggers = AddLabel(
      TabSheet4,
      QStringLiteral("Here you can enter code that is added to each of "
                     "the items in the set. Such as on=@Click script "
                     "and so forth"),
      32, 8);
  Memo5 = AddMemo(TabSheet4, QRect(8, 32, 721, 177));
  // The label is a sentence: the page's caption names the memo.
  Memo5->setAccessibleName(PageControl1->tabText(3));
  Memo5->setAccessibleDescription(triggers->text());
  triggers->setBuddy(Memo5);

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
  Edit2->setAccessibleName(QStringLiteral("Status"));
  AddLabel(TabSheet5, QStringLiteral("Axis Definitions"), 456, 0);
  QLabel* category = AddLabel(TabSheet5, QStringLiteral("Category :"), 388, 20);
  Edit3 = AddEdit(TabSheet5, QRect(440, 16, 137, 21));
  NameAfter(category, Edit3);
  QLabel* subsection =
      AddLabel(TabSheet5, QStringLiteral("Subsection :"), 377, 44);
  Edit4 = AddEdit(TabSheet5, QRect(440, 40, 137, 21));
  NameAfter(subsection, Edit4);
  BitBtn3 = AddButton(TabSheet5, QStringLiteral("Save Previewed Script"),
                      "save", QRect(584, 32, 147, 25));
  Memo6 = AddMemo(TabSheet5, QRect(0, 64, 737, 153));
  Memo6->setAccessibleName(QStringLiteral("Preview"));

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

void TSetArmourForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the top panel follows the window's width.
  if (Panel1) Panel1->resize(width(), Panel1->height());
}
