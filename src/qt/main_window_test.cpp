/*
 * Drives a real MainWindow through its window-port operations and through simulated mouse, key and
 * input-method events. It checks the frame, each control's place, text and colours, the list's
 * columns and selection, the popup menu and the folder browser. MainWindowTest adds helpers on the
 * shared window fixture: rows filled through the port, points on a row or below the rows, and a
 * right click that watches the popup, then closes it or chooses an item. ChangeFolderTest adds
 * answering the modal folder dialog and reading the settings file. Text is read back from the
 * widgets and through the port as code page 936.
 */
#include "qt/main_window.h"
#include "ui/notice_colour.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <filesystem>

#include "qt/song_list_view.h"
#include "testing/qt_test_support.h"

namespace qoravel {
namespace {

using testing::ClickThroughWindow;
using testing::SeenMenu;
using testing::TempDir;
using testing::WaitFor;
using testing::WatchMenu;
using testing::WhenFound;

// Builds on the shared window fixture, whose window_, ops_, state_ and recorded handler results
// the tests read.
class MainWindowTest : public testing::WindowFixture {
 protected:
  // Adds rows whose first cell names them, with an address for every quality.
  void AddRows(int count) {
    for (int i = 0; i < count; ++i) {
      int row = ops_->InsertRow();
      ops_->SetCellText(row, 0, "row " + std::to_string(row));
      for (int column = 3; column < 7; ++column)
        ops_->SetCellText(row, column, "http://h/" + std::to_string(row * 10 + column));
    }
  }

  QPoint RowPoint(int row) const {
    // The centre of a row's column-1 cell, in the viewport coordinates that the clicks use.
    return window_->List()->visualRect(window_->List()->model()->index(row, 1)).center();
  }

  QPoint EmptySpacePoint() const {
    QWidget* viewport = window_->List()->viewport();
    // Ten pixels above the viewport's bottom, which lies below the rows only while there are few
    // of them; callers add at most two.
    return {20, viewport->height() - 10};
  }

  // Right-clicks the list's rows area at `point` and, once the popup is up, records it and
  // then runs `choose` on it (which must close it).
  SeenMenu RightClickList(QPoint point, std::function<void(QMenu*)> choose) {
    return WatchMenu(
        *ops_, [&] { ClickThroughWindow(window_->List()->viewport(), point, Qt::RightButton); },
        choose);
  }

  // Closing the popup without a choice makes PopUpMenu return 0.
  static void CloseMenu(QMenu* menu) { menu->close(); }

  // `position` counts the popup's actions from 1, the way PopUpMenu numbers its items.
  static std::function<void(QMenu*)> ChooseItem(int position, Qt::MouseButton button) {
    return [position, button](QMenu* menu) {
      QAction* item = menu->actions().at(position - 1);
      QTest::mouseClick(menu, button, {}, menu->actionGeometry(item).center());
    };
  }
};

TEST_F(MainWindowTest, FrameIsFixedCentredWithoutMaximiseOrMenuBar) {
  Show();
  EXPECT_EQ(window_->windowTitle(), "Qoravel");
  // The layout's 311-pixel outer height plus the status bar.
  const int height = 311 + kStatusBarHeight;
  EXPECT_EQ(window_->frameGeometry().size(), QSize(727, height));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Centred means the frame's top-left sits at half the spare width and height, e.g. x = (1920 −
  // 727) / 2 = 596 on a 1920-pixel-wide screen.
  EXPECT_EQ(window_->frameGeometry().topLeft(),
            QPoint((screen.width() - 727) / 2, (screen.height() - height) / 2));
  EXPECT_EQ(window_->minimumSize(), window_->size());
  EXPECT_EQ(window_->maximumSize(), window_->size());
  const Qt::WindowFlags flags = window_->windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  // No maximise button, which kFrameFlags leaves out.
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(window_->findChildren<QMenuBar*>().isEmpty());
  EXPECT_FALSE(window_->PopupMenu()->isVisible());
  EXPECT_TRUE(window_->autoFillBackground());
  // The window's background takes the palette's button colour.
  EXPECT_EQ(window_->palette().color(QPalette::Window), window_->palette().color(QPalette::Button));
}

// One control's expected class, place in client pixels, initial text and visibility.
struct ControlCase {
  Control control;
  const char* objectName;
  const char* className;
  QRect geometry;
  const char* text;  // UTF-8
  bool visible;
};

// The notice 透明标签3 is the only control hidden at first.
const ControlCase kControls[] = {
    {Control::超级列表框1, "超级列表框1", "qoravel::SongListView", {5, 5, 707, 227}, "", true},
    {Control::透明标签2, "透明标签2", "QLabel", {16, 238, 80, 24}, "下载保存目录：", true},
    {Control::编辑框_保存, "编辑框_保存", "QLineEdit", {104, 238, 192, 24}, "", true},
    {Control::透明标签1, "透明标签1", "QLabel", {340, 238, 90, 24}, "输入歌曲/歌手：", true},
    {Control::编辑框_搜索, "编辑框_搜索", "QLineEdit", {427, 238, 168, 24}, "林沐川", true},
    {Control::按钮_搜索, "按钮_搜索", "QPushButton", {608, 236, 104, 26}, "搜索", true},
    {Control::透明标签3,
     "透明标签3",
     "QLabel",
     {259, 257, 128, 32},
     "歌曲下载中，请稍等...",
     false},
};

TEST_F(MainWindowTest, EveryControlHasItsPlaceTextAndVisibility) {
  Show();
  for (const ControlCase& expected : kControls) {
    SCOPED_TRACE(expected.text);
    QWidget* widget = window_->ControlWidget(expected.control);
    EXPECT_STREQ(widget->metaObject()->className(), expected.className);
    EXPECT_EQ(widget->objectName(), QString::fromUtf8(expected.objectName));
    EXPECT_EQ(widget->parentWidget(), window_.get());
    EXPECT_EQ(widget->geometry(), expected.geometry);
    EXPECT_EQ(window_->ControlText(expected.control), QString::fromUtf8(expected.text));
    // Through the port the same text comes back converted to code page 936.
    EXPECT_EQ(ops_->GetControlText(expected.control), Utf8ToGbk(expected.text));
    EXPECT_EQ(widget->isVisible(), expected.visible);
  }
}

// In a light theme and a dark one: the labels in the palette's text colour, the notice in a red
// with a contrast of at least 4.5:1 over the window.
TEST_F(MainWindowTest, LabelsFollowThePaletteAndTheNoticeStaysReadable) {
  // The application palette changes on each pass and is restored at the end, so later tests see
  // the original.
  const QPalette original = QApplication::palette();
  QPalette dark = original;
  dark.setColor(QPalette::Window, QColor(0x42, 0x42, 0x45));
  dark.setColor(QPalette::Button, QColor(0x42, 0x42, 0x45));
  dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
  for (const QPalette& palette : {original, dark}) {
    QApplication::setPalette(palette);
    // A fresh window on each pass, since colours are taken when the controls are created.
    MainWindow window;
    const QColor background = window.palette().color(QPalette::Window);
    auto* label = qobject_cast<QLabel*>(window.ControlWidget(Control::透明标签1));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), palette.color(QPalette::WindowText));
    const QColor notice = qobject_cast<QLabel*>(window.ControlWidget(Control::透明标签3))
                              ->palette()
                              .color(QPalette::WindowText);
    EXPECT_GE(ContrastRatio({notice.red(), notice.green(), notice.blue()},
                            {background.red(), background.green(), background.blue()}),
              4.5)
        << background.name().toStdString() << " " << notice.name().toStdString();
    // Red above green keeps the notice a red rather than any readable colour.
    EXPECT_GT(notice.red(), notice.green());
  }
  QApplication::setPalette(original);
}

TEST_F(MainWindowTest, LabelsAreTransparentAndEditBoxesCentredAndUnlimited) {
  for (Control control : {Control::透明标签1, Control::透明标签2, Control::透明标签3}) {
    auto* label = qobject_cast<QLabel*>(window_->ControlWidget(control));
    EXPECT_FALSE(label->autoFillBackground());
    EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_FALSE(label->wordWrap());
    // The notice's colour is its own red, not the palette's.
    if (control != Control::透明标签3) {
      EXPECT_EQ(label->palette().color(QPalette::WindowText),
                window_->palette().color(QPalette::WindowText));
    }
  }
  for (Control control : {Control::编辑框_保存, Control::编辑框_搜索}) {
    auto* box = qobject_cast<QLineEdit*>(window_->ControlWidget(control));
    EXPECT_EQ(box->alignment(), Qt::AlignCenter);
    EXPECT_EQ(box->isReadOnly(), control == Control::编辑框_保存) << "the folder is browsed for";
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
    // Longer than QLineEdit's default limit of 32767 characters, so it reads back whole only
    // because AddEditBox lifts that limit.
    const Text longFolder = "/" + Text(50000, 'x');
    ops_->SetControlText(control, longFolder);
    EXPECT_EQ(ops_->GetControlText(control), longFolder);
  }
  auto* button = qobject_cast<QPushButton*>(window_->ControlWidget(Control::按钮_搜索));
  EXPECT_FALSE(button->isDefault());
  EXPECT_FALSE(button->autoDefault());
}

TEST_F(MainWindowTest, TypedChineseKeywordReadsBackAsCodePage936) {
  Show();
  auto* box = qobject_cast<QLineEdit*>(window_->ControlWidget(Control::编辑框_搜索));
  box->clear();
  box->setFocus();
  // An input-method commit is how typed Chinese reaches the box; the port must return it in code
  // page 936.
  QInputMethodEvent typing;
  typing.setCommitString(QString::fromUtf8("周深 晴天"));
  QApplication::sendEvent(box, &typing);
  EXPECT_EQ(ops_->GetControlText(Control::编辑框_搜索), "周深 晴天"_gbk);
}

TEST_F(MainWindowTest, ListHasSevenTitledColumnsAndListViewSettings) {
  SongListView* list = window_->List();
  const char* titles[] = {"歌曲名称",   "歌手",       "时间长度",  "Flac无损音质",
                          "SQ超品音质", "HQ高品音质", "LQ低品音质"};
  // Column widths in pixels, in column order.
  const int widths[] = {150, 100, 70, 90, 90, 90, 90};
  ASSERT_EQ(list->columnCount(), 7);
  for (int column = 0; column < 7; ++column) {
    EXPECT_EQ(list->horizontalHeaderItem(column)->text(), QString::fromUtf8(titles[column]));
    EXPECT_EQ(list->columnWidth(column), widths[column]);
  }
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(list->showGrid());
  EXPECT_FALSE(list->isSortingEnabled());
  // No row numbers: the vertical header is hidden.
  EXPECT_FALSE(list->verticalHeader()->isVisibleTo(list));
  EXPECT_TRUE(list->horizontalHeader()->isVisibleTo(list));
  EXPECT_EQ(list->horizontalHeader()->defaultAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(list->rowCount(), 0);
  EXPECT_EQ(ops_->SelectedRow(), -1);
}

// Two clicks on the first title, so a sort in either direction would move "a" above "b".
TEST_F(MainWindowTest, HeaderClicksNeitherSortNorSelect) {
  Show();
  ops_->SetCellText(ops_->InsertRow(), 0, "b");
  ops_->SetCellText(ops_->InsertRow(), 0, "a");
  QHeaderView* header = window_->List()->horizontalHeader();
  QPoint title(header->sectionViewportPosition(0) + 20, header->height() / 2);
  ClickThroughWindow(header->viewport(), title, Qt::LeftButton);
  ClickThroughWindow(header->viewport(), title, Qt::LeftButton);
  EXPECT_EQ(ops_->GetCellText(0, 0), "b");
  EXPECT_EQ(ops_->SelectedRow(), -1);
}

TEST_F(MainWindowTest, RowOperationsMatchTheInMemoryWindow) {
  // Reads out of range answer an empty string instead of failing.
  EXPECT_EQ(ops_->GetCellText(-1, 0), "");
  EXPECT_EQ(ops_->InsertRow(), 0);
  EXPECT_EQ(ops_->InsertRow(), 1);
  ops_->SetCellText(1, 6, "/lq/林沐川.mp3"_gbk);
  // Row 2 and column 7 are each one past the end; neither write takes effect.
  ops_->SetCellText(2, 0, "no such row");
  ops_->SetCellText(1, 7, "no such column");
  EXPECT_EQ(ops_->GetCellText(1, 6), "/lq/林沐川.mp3"_gbk);
  EXPECT_EQ(ops_->GetCellText(1, 5), "");
  EXPECT_EQ(ops_->GetCellText(2, 0), "");
  EXPECT_EQ(window_->List()->rowCount(), 2);
  // A 70000-character address must come back whole.
  const Text longUrl = "http://h/" + Text(70000, 'u');
  ops_->SetCellText(0, 3, longUrl);
  EXPECT_EQ(ops_->GetCellText(0, 3), longUrl);
  ops_->ClearRows();
  EXPECT_EQ(ops_->GetCellText(1, 6), "");
  // After clearing, numbering starts again from 0.
  EXPECT_EQ(ops_->InsertRow(), 0);
}

TEST_F(MainWindowTest, RightClickOnARowSelectsItAndOpensTheMenuAtTheCursor) {
  Show();
  AddRows(3);
  ClickThroughWindow(window_->List()->viewport(), RowPoint(0), Qt::LeftButton);
  ASSERT_EQ(ops_->SelectedRow(), 0);

  // The expected menu position is the right-clicked point in global coordinates.
  const QPoint cursor = window_->List()->viewport()->mapToGlobal(RowPoint(2));
  SeenMenu seen = RightClickList(RowPoint(2), CloseMenu);
  ASSERT_EQ(seen.menu, window_->PopupMenu());
  EXPECT_EQ(seen.items,
            QStringList({QString::fromUtf8("下载Flac无损音质"), QString::fromUtf8("下载SQ超品音质"),
                         QString::fromUtf8("下载HQ高品音质"), QString::fromUtf8("下载LQ低品音质"),
                         QString::fromUtf8("更改保存目录"), QString::fromUtf8("最佳音质")}));
  EXPECT_EQ(seen.position, cursor);
  // The right click moved the selection from row 0 to row 2 before the menu opened.
  EXPECT_EQ(seen.selectedRow, 2);
  EXPECT_TRUE(chosenColumns_.empty()) << "closing the menu without a choice does nothing";
}

TEST_F(MainWindowTest, CtrlAndShiftClicksShiftArrowsAndCtrlAExtendTheSelection) {
  Show();
  AddRows(5);
  SongListView* list = window_->List();
  QWidget* rows = list->viewport();
  auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
    return
        [&, row, modifiers] { ClickThroughWindow(rows, RowPoint(row), Qt::LeftButton, modifiers); };
  };
  auto key = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    return [&, key, modifiers] { QTest::keyClick(list, key, modifiers); };
  };
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<int> selected;
  };
  // Each step acts, then the whole selection, in ascending row order, and its first row are
  // compared.
  const Step steps[] = {
      {"click", click(1, {}), {1}},
      {"Ctrl+click", click(3, Qt::ControlModifier), {1, 3}},
      {"Ctrl+click on a selected row", click(1, Qt::ControlModifier), {3}},
      {"click", click(1, {}), {1}},
      {"Shift+click", click(3, Qt::ShiftModifier), {1, 2, 3}},
      {"click inside the selection", click(2, {}), {2}},
      {"Shift+Down", key(Qt::Key_Down, Qt::ShiftModifier), {2, 3}},
      {"Shift+Down", key(Qt::Key_Down, Qt::ShiftModifier), {2, 3, 4}},
      {"Shift+Up", key(Qt::Key_Up, Qt::ShiftModifier), {2, 3}},
      {"Up", key(Qt::Key_Up, {}), {2}},
      {"Ctrl+A", key(Qt::Key_A, Qt::ControlModifier), {0, 1, 2, 3, 4}},
      {"Down", key(Qt::Key_Down, {}), {3}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(ops_->SelectedRows(), step.selected);
    // SelectedRow is expected to give the lowest selected row.
    EXPECT_EQ(ops_->SelectedRow(), step.selected.front());
  }
}

TEST_F(MainWindowTest, RightClickInsideTheSelectionKeepsItAndOutsideSelectsThatRowAlone) {
  Show();
  AddRows(4);
  QWidget* rows = window_->List()->viewport();
  ClickThroughWindow(rows, RowPoint(0), Qt::LeftButton);
  // A plain click on row 0 and then a Shift+click on row 2 select rows 0 to 2.
  ClickThroughWindow(rows, RowPoint(2), Qt::LeftButton, Qt::ShiftModifier);
  ASSERT_EQ(ops_->SelectedRows(), std::vector<int>({0, 1, 2}));
  // Row 1 lies inside the selection, so the menu sees all three rows.
  SeenMenu seen = RightClickList(RowPoint(1), CloseMenu);
  ASSERT_EQ(seen.menu, window_->PopupMenu());
  EXPECT_EQ(seen.selectedRows, std::vector<int>({0, 1, 2}));
  // Row 3 lies outside it, so it becomes the only selected row.
  seen = RightClickList(RowPoint(3), CloseMenu);
  EXPECT_EQ(seen.selectedRows, std::vector<int>({3}));
  EXPECT_EQ(seen.selectedRow, 3);
}

TEST_F(MainWindowTest, RightClickOnEmptySpaceOpensTheMenuWithNoRowSelected) {
  Show();
  AddRows(2);
  ClickThroughWindow(window_->List()->viewport(), RowPoint(1), Qt::LeftButton);
  ASSERT_EQ(ops_->SelectedRow(), 1);
  SeenMenu seen = RightClickList(EmptySpacePoint(), CloseMenu);
  ASSERT_EQ(seen.menu, window_->PopupMenu());
  // A right click below the rows clears the selection.
  EXPECT_EQ(seen.selectedRow, -1);

  // With no rows at all the menu still opens.
  ops_->ClearRows();
  seen = RightClickList(EmptySpacePoint(), CloseMenu);
  EXPECT_EQ(seen.menu, window_->PopupMenu()) << "an empty list opens the menu too";
}

TEST_F(MainWindowTest, QualityItemsReachTheirHandlerAfterTheMenuCloses) {
  Show();
  AddRows(2);
  for (int position = 1; position <= 4; ++position) {
    // Odd positions are clicked with the left button and even ones with the right, so both buttons
    // choose an item.
    Qt::MouseButton button = position % 2 ? Qt::LeftButton : Qt::RightButton;
    RightClickList(RowPoint(1), ChooseItem(position, button));
    // The handler runs after the menu has closed, so the test waits for it rather than checking at
    // once.
    ASSERT_TRUE(WaitFor([&] { return chosenColumns_.size() == static_cast<size_t>(position); }));
    EXPECT_EQ(loopLevelAtHandler_, 0) << "the handler runs once the menu has returned";
  }
  // Items 1 to 4 choose the quality columns 3 to 6 in order.
  EXPECT_EQ(chosenColumns_, std::vector<int>({3, 4, 5, 6}));
}

TEST_F(MainWindowTest, SearchButtonReachesItsHandlerOffTheUiThread) {
  Show();
  QWidget* button = window_->ControlWidget(Control::按钮_搜索);
  ClickThroughWindow(button, button->rect().center(), Qt::LeftButton);
  // Waits for the search to run and for the button to be enabled again once it has finished.
  ASSERT_TRUE(WaitFor([&] { return searches_ == 1 && !window_->IsSearching(); }));
  EXPECT_EQ(searchedWith_, ops_.get());
  // The search handler ran on a thread other than the UI thread.
  EXPECT_FALSE(searchedOnUiThread_);
}

class ChangeFolderTest : public MainWindowTest {
 protected:
  // Chooses "更改保存目录" and answers the folder browser with `answer`.
  void ChangeFolder(std::function<void(QFileDialog*)> answer) {
    // Registered before the click, because the dialog runs modally while the menu choice is
    // handled; the callback records the title and modality, then answers.
    WhenFound([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
              [&](QWidget* widget) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                dialogTitle_ = dialog->windowTitle();
                dialogModal_ = dialog->windowModality() == Qt::ApplicationModal;
                answer(dialog);
                answered_ = true;
              });
    // Reset before each change so that the wait below sees only this dialog's answer.
    answered_ = false;
    // Item 5 is "更改保存目录"; a click below the rows works even with no rows.
    RightClickList(EmptySpacePoint(), ChooseItem(5, Qt::LeftButton));
    // Done only once the dialog was answered and no modal widget remains.
    ASSERT_TRUE(WaitFor([&] { return answered_ && !QApplication::activeModalWidget(); }));
  }

  // The settings file sits in the fixture's program folder.
  std::filesystem::path settingsFile() const { return programDir_.path() / "qrvl.ini"; }

  QString dialogTitle_;
  bool dialogModal_ = false;
  bool answered_ = false;
};

TEST_F(ChangeFolderTest, ChosenFolderIsShownAndRemembered) {
  Show();
  TempDir chosen;
  ChangeFolder([&](QFileDialog* dialog) {
    dialog->setDirectory(QString::fromStdString(chosen.path().string()));
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(dialogTitle_, QString::fromUtf8("请选择要保存的文件夹"));
  EXPECT_TRUE(dialogModal_);
  // The choice reaches the state, the box and the settings file.
  EXPECT_EQ(state_.saveFolder, chosen.path().string());
  EXPECT_EQ(ops_->GetControlText(Control::编辑框_保存), chosen.path().string());
  // The settings file holds one section with the folder as its only value.
  EXPECT_EQ(TempDir::ReadFile(settingsFile()), "[a]\na=" + chosen.path().string() + "\n");
  // Changing the folder chooses no quality column.
  EXPECT_TRUE(chosenColumns_.empty());
}

TEST_F(ChangeFolderTest, RootFolderKeepsItsSeparatorAndCancelChangesNothing) {
  Show();
  ChangeFolder([](QFileDialog* dialog) {
    // The root folder is kept as "/", not stripped to an empty path.
    dialog->setDirectory("/");
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(state_.saveFolder, "/");
  // Cancelling leaves the state, the box and the settings file at the root chosen before.
  ChangeFolder([](QFileDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(state_.saveFolder, "/");
  EXPECT_EQ(ops_->GetControlText(Control::编辑框_保存), "/");
  EXPECT_EQ(TempDir::ReadFile(settingsFile()), "[a]\na=/\n");
}

TEST_F(ChangeFolderTest, FolderCodePage936CannotNameChangesNothing) {
  Show();
  const Text before = state_.saveFolder;
  TempDir parent;
  std::filesystem::create_directory(parent.path() / "\xF0\x9F\x8E\xB5");  // an emoji
  std::filesystem::create_directory(parent.path() / "?");  // where the lost character would lead
  ChangeFolder([&](QFileDialog* dialog) {
    dialog->setDirectory(QString::fromStdString((parent.path() / "\xF0\x9F\x8E\xB5").string()));
    static_cast<QDialog*>(dialog)->accept();
  });
  // A folder whose name code page 936 cannot hold counts as no choice, so nothing changes and no
  // settings file is written.
  EXPECT_EQ(state_.saveFolder, before);
  EXPECT_EQ(ops_->GetControlText(Control::编辑框_保存), before);
  EXPECT_FALSE(std::filesystem::exists(settingsFile()));
}

}  // namespace
}  // namespace qoravel
