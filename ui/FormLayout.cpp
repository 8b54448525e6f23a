// The window's layout: the top panel and the six pages, every control at
// its place and size at the design size; FormGrowth grows them in a larger
// window.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <array>

#include "FormGrowth.h"
#include "SetArmourUnit1.h"
#include "grid/StringGrid.h"
#include "memo/Memo.h"
#include "suit/SuitState.h"

namespace {

using setarmour::ItemTable;
using setarmour::ui::TMemo;

constexpr std::array<int, ItemTable::kColumns> kColumnWidths = {122, 55, 54, 174, 40, 44,
                                                                43,  42, 41, 41,  49};
constexpr int kRowHeight = 16;

using setarmour::ui::design::kBitBtn1;
using setarmour::ui::design::kDesignSize;
using setarmour::ui::design::kListView1;
using setarmour::ui::design::kMemo1;
using setarmour::ui::design::kMemo2;
using setarmour::ui::design::kMemo3;
using setarmour::ui::design::kMemo4;
using setarmour::ui::design::kMemo5;
using setarmour::ui::design::kMemo6;
using setarmour::ui::design::kNotFullLabel;
using setarmour::ui::design::kPageControl1;
using setarmour::ui::design::kPanel1;
using setarmour::ui::design::kSG1;
using setarmour::ui::design::kUnequipLabel;

QLabel* AddLabel(QWidget* parent, const QString& text, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->move(left, top);
  label->adjustSize();
  return label;
}

// `caption` as it shows: "&&" is one "&", a single "&" marks the letter
// of the caption's Alt key and is not shown.
QString WithoutMnemonic(const QString& caption) {
  QString shown;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

// Screen readers name a control after its label: the label's text without
// a closing colon. The label's Alt key moves the focus to the control.
void NameAfter(QLabel* label, QWidget* control) {
  QString name = WithoutMnemonic(label->text()).trimmed();
  if (name.endsWith(QLatin1Char(':'))) name.chop(1);
  control->setAccessibleName(name.trimmed());
  label->setBuddy(control);
}

QIcon Picture(const char* name) {
  return QIcon(QStringLiteral(":/setarmour/images/%1.xpm").arg(QLatin1String(name)));
}

QPushButton* AddButton(QWidget* parent, const QString& caption, const char* picture,
                       const QRect& geometry) {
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
  Panel1->setGeometry(kPanel1);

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

  Label1 = AddLabel(Panel1, QStringLiteral("&Suit Name :"), 66, 12);
  Edit1 = AddEdit(Panel1, QRect(128, 8, 417, 21));
  NameAfter(Label1, Edit1);
  BitBtn1 = AddButton(Panel1, QStringLiteral("&Close"), "close", kBitBtn1);

  // Help, beside Close: the shortcuts' list and the About box.
  help_button_ = new QToolButton(Panel1);
  help_button_->setText(QStringLiteral("?"));
  help_button_->setToolTip(QStringLiteral("Keyboard shortcuts (Ctrl+F1) and About SetArmour"));
  help_button_->setAccessibleName(QStringLiteral("Help"));
  help_button_->setFocusPolicy(Qt::NoFocus);
  help_button_->setPopupMode(QToolButton::InstantPopup);
  help_button_->setGeometry(kBitBtn1.left() - 31, 9, 23, 22);
  auto* help = new QMenu(help_button_);
  QAction* shortcuts = help->addAction(QStringLiteral("&Keyboard Shortcuts"));
  shortcuts->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F1));
  shortcuts->setShortcutContext(Qt::WidgetShortcut);
  connect(shortcuts, &QAction::triggered, this, &TSetArmourForm::ShowShortcuts);
  connect(help->addAction(QStringLiteral("&About SetArmour")), &QAction::triggered, this,
          &TSetArmourForm::ShowAbout);
  help_button_->setMenu(help);
}

void TSetArmourForm::BuildPages() {
  PageControl1 = new QTabWidget(this);
  // Its tab bar takes the keyboard, where the keyboard's order puts it;
  // as the tab bar's proxy the page control would be a second stop of Tab
  // on the tab bar, after the last control of the pages.
  // (A focus policy set on the page control passes to its proxy.)
  PageControl1->setFocusProxy(nullptr);
  PageControl1->setFocusPolicy(Qt::NoFocus);
  PageControl1->setGeometry(kPageControl1);

  BuildSuitPage();
  BuildEquipPage();
  BuildSetPage();
  BuildTriggersPage();
  BuildGeneratePage();
  BuildFindingsPage();
  SetTabOrder();
  // Smaller, controls would be cut off: the window does not scroll.
  setMinimumSize(kDesignSize);
}

// Page 1: the item grid and what its columns mean.
void TSetArmourForm::BuildSuitPage() {
  TabSheet1 = new QWidget;
  PageControl1->addTab(TabSheet1, QStringLiteral("#&1 Suit Contents"));
  QLabel* contents = AddLabel(TabSheet1,
                              QStringLiteral("Here is where you define the basic qualities of "
                                             "the items to be created for the suit"),
                              0, 0);
  AddLabel(TabSheet1,
           QStringLiteral("If a cell is left blank it is assumed that the "
                          "field does not exist for that item "),
           384, 0);
  QLabel* held = AddLabel(TabSheet1,
                          QStringLiteral("Layer of 0 or Blank = Item need only be held for "
                                         "the Set Effect to occur (Has no other impact)"),
                          288, 16);
  // What the server lets a held piece tell the set when it leaves.
  held->setToolTip(
      QStringLiteral("A held item counts while it is in the pack, in a container in the "
                     "pack or in the hand, not in the bank box. Dropped on the ground, put "
                     "into a container, given, traded, picked up, deleted or used up by "
                     "another script, it checks the set, which is on exactly while it is "
                     "complete (the set's own consume lines are its price). Moved by a "
                     "script, or inside a container that moves, it checks nothing: the "
                     "effect is put right at the next move of any piece of the set."));
  CheckBox1 = new QCheckBox(QStringLiteral("Preface &Item names with the suit name"), TabSheet1);
  CheckBox1->setGeometry(0, 16, 217, 17);
  SG1 = new setarmour::ui::TStringGrid(ItemTable::kColumns, ItemTable::kItemRows, kRowHeight,
                                       TabSheet1);
  SG1->setGeometry(kSG1);
  for (int c = 0; c < ItemTable::kColumns; ++c) {
    SG1->setColumnWidth(c, kColumnWidths[static_cast<std::size_t>(c)]);
  }
  SG1->setAccessibleName(QStringLiteral("Suit Contents"));
  SG1->setAccessibleDescription(contents->text());
}

// Page 2: the @Equip and @Unequip lines of every item.
void TSetArmourForm::BuildEquipPage() {
  TabSheet2 = new QWidget;
  PageControl1->addTab(TabSheet2, QStringLiteral("S&pecifc Effects"));
  AddLabel(TabSheet2,
           QStringLiteral("Here you enter the script that occurs during the "
                          "@Equip and @Unequip Events"),
           8, 8);
  QLabel* equip = AddLabel(TabSheet2, QStringLiteral("ON=@&Equip"), 8, 24);
  Memo1 = AddMemo(TabSheet2, kMemo1);
  NameAfter(equip, Memo1);
  unequip_label_ =
      AddLabel(TabSheet2, QStringLiteral("ON=@&Unequip"), kUnequipLabel.x(), kUnequipLabel.y());
  Memo2 = AddMemo(TabSheet2, kMemo2);
  NameAfter(unequip_label_, Memo2);
}

// Page 3: the lines run when the whole set is worn, and when it is not.
void TSetArmourForm::BuildSetPage() {
  TabSheet3 = new QWidget;
  PageControl1->addTab(TabSheet3, QStringLiteral("Se&t Effects"));
  AddLabel(TabSheet3,
           QStringLiteral("Here you enter the script that occurs when all "
                          "the items in the set are equipped"),
           112, 0);
  QLabel* full = AddLabel(TabSheet3, QStringLiteral("&Wearing Full Set"), 8, 16);
  Memo3 = AddMemo(TabSheet3, kMemo3);
  NameAfter(full, Memo3);
  not_full_label_ = AddLabel(TabSheet3, QStringLiteral("&Not Wearing Full Set"), kNotFullLabel.x(),
                             kNotFullLabel.y());
  Memo4 = AddMemo(TabSheet3, kMemo4);
  NameAfter(not_full_label_, Memo4);
}

// Page 4: other triggers added to every item.
void TSetArmourForm::BuildTriggersPage() {
  TabSheet4 = new QWidget;
  PageControl1->addTab(TabSheet4, QStringLiteral("&Other Item Triggers"));
  QLabel* triggers = AddLabel(TabSheet4,
                              QStringLiteral("&Here you can enter code that is added to each of "
                                             "the items in the set. Such as on=@Click script "
                                             "and so forth"),
                              32, 8);
  Memo5 = AddMemo(TabSheet4, kMemo5);
  // The label is a sentence: the page's caption names the memo.
  Memo5->setAccessibleName(WithoutMnemonic(PageControl1->tabText(3)));
  Memo5->SetAbout(WithoutMnemonic(triggers->text()));
  triggers->setBuddy(Memo5);
}

// Page 5: Generate, the status line, category and subsection, Save and the
// preview.
void TSetArmourForm::BuildGeneratePage() {
  TabSheet5 = new QWidget;
  // "&&" shows one "&"; a single one marks the letter of the Alt key.
  PageControl1->addTab(TabSheet5, QStringLiteral("Generate && Pre&view Script"));
  CheckBox2 = new QCheckBox(QStringLiteral("Consume Non Equippable Ite&ms when the set it is "
                                           "complete and enacted"),
                            TabSheet5);
  CheckBox2->setGeometry(0, 8, 369, 17);
  BitBtn2 =
      AddButton(TabSheet5, QStringLiteral("&Generate Script"), "generate", QRect(0, 32, 113, 25));
  Edit2 = AddEdit(TabSheet5, QRect(115, 34, 246, 21));
  // The design's silver background with black text, which reads on it
  // whatever the palette's own text colour.
  QPalette silver = Edit2->palette();
  silver.setColor(QPalette::Base, QColor(192, 192, 192));
  silver.setColor(QPalette::Text, Qt::black);
  Edit2->setPalette(silver);
  Edit2->setFocusPolicy(Qt::ClickFocus);
  Edit2->setAccessibleName(QStringLiteral("Status"));
  AddLabel(TabSheet5, QStringLiteral("Axis Definitions"), 456, 0);
  QLabel* category = AddLabel(TabSheet5, QStringLiteral("C&ategory :"), 388, 20);
  Edit3 = AddEdit(TabSheet5, QRect(440, 16, 137, 21));
  NameAfter(category, Edit3);
  QLabel* subsection = AddLabel(TabSheet5, QStringLiteral("Su&bsection :"), 377, 44);
  Edit4 = AddEdit(TabSheet5, QRect(440, 40, 137, 21));
  NameAfter(subsection, Edit4);
  BitBtn3 = AddButton(TabSheet5, QStringLiteral("Save P&reviewed Script"), "save",
                      QRect(584, 32, 147, 25));
  Memo6 = AddMemo(TabSheet5, kMemo6);
  Memo6->setAccessibleName(QStringLiteral("Preview"));
}

// Page 6: the server's findings.
void TSetArmourForm::BuildFindingsPage() {
  // Every server finding where it reads without hovering; a page of its
  // own after the design's five.
  TabSheet6 = new QWidget;
  PageControl1->addTab(TabSheet6, QStringLiteral("&Findings"));
  ListView1 = new QTreeWidget(TabSheet6);
  ListView1->setGeometry(kListView1);
  ListView1->setColumnCount(2);
  ListView1->setHeaderLabels({QStringLiteral("Where"), QStringLiteral("Finding")});
  ListView1->setColumnWidth(0, 150);
  ListView1->setRootIsDecorated(false);
  // A finding's advice and place wrap in their columns, so that none is
  // cut at any width.
  ListView1->setUniformRowHeights(false);
  ListView1->setWordWrap(true);
  ListView1->setTextElideMode(Qt::ElideNone);
  ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListView1->header()->setStretchLastSection(true);
  ListView1->setAccessibleName(QStringLiteral("Findings"));
}

// The keyboard's order through the controls of the panel and every page.
void TSetArmourForm::SetTabOrder() {
  const std::array<QWidget*, 17> order = {Edit1, BitBtn1,   PageControl1->tabBar(),
                                          SG1,   CheckBox1, Memo1,
                                          Memo2, Memo3,     Memo4,
                                          Memo5, CheckBox2, BitBtn2,
                                          Memo6, BitBtn3,   Edit3,
                                          Edit4, ListView1};
  // The tab bar, not the page control, so that the pages' controls are not
  // moved along with it.
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1], order[i]);
  }
}

void TSetArmourForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (Panel1) LayOut();
}

void TSetArmourForm::LayOut() {
  setarmour::ui::GrowControls({Panel1, BitBtn1, PageControl1, SG1, Memo1, Memo2, unequip_label_,
                               Memo3, Memo4, not_full_label_, Memo5, Memo6, ListView1},
                              size());
  // Beside Close, wherever it stands.
  help_button_->move(BitBtn1->x() - 31, help_button_->y());
}
