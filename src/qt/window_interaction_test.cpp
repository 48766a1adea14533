// The main window as a user drives it: the keyboard, a search that keeps the window responsive,
// the quality items a row offers, the save-folder box, tooltips of cut cells, Qt's own texts in
// Chinese and closing while downloads run.
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolTip>

#include "qt/message_box.h"
#include "qt/song_list_view.h"
#include "qt/translations.h"
#include "testing/qt_test_support.h"

namespace qoravel {
namespace {

using testing::ClickThroughWindow;
using testing::SeenMenu;
using testing::TempDir;
using testing::WaitFor;
using testing::WatchMenu;
using testing::WhenFound;

// Helpers that reach the window's controls through ControlWidget and drive the song list as a user
// would.
class WindowInteractionTest : public testing::WindowFixture {
 protected:
  // QApplication::focusWidget, which the keyboard tests send keys to, is set only once the window
  // is active.
  void ShowActive() {
    Show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // Null when the control's widget is not a QLineEdit.
  QLineEdit* Box(Control control) const {
    return qobject_cast<QLineEdit*>(window_->ControlWidget(control));
  }
  QPushButton* SearchButton() const {
    return qobject_cast<QPushButton*>(window_->ControlWidget(Control::按钮_搜索));
  }
  SongListView* List() const { return window_->List(); }

  // One row per entry: the song name in cell 0 and the given addresses in cells 3 to 6.
  void AddRow(const std::vector<Text>& addresses) {
    // InsertRow returns the new row's index, which also names the song, e.g. "song 2" for the
    // third row.
    const int row = ops_->InsertRow();
    ops_->SetCellText(row, 0, "song " + std::to_string(row));
    // Address i goes to cell 3 + i, so four addresses fill cells 3 to 6 and fewer leave the later
    // cells unset.
    for (size_t i = 0; i < addresses.size(); ++i)
      ops_->SetCellText(row, 3 + static_cast<int>(i), addresses[i]);
  }

  void SelectRow(int row) {
    List()->setFocus();
    // As a plain click would, whatever modifiers an earlier simulated key left pressed.
    List()->setCurrentCell(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(ops_->SelectedRow(), row);
  }

  // Bottom-left corner of the row's first cell on screen, where the menu for a selected row opens.
  QPoint UnderFirstCell(int row) const {
    return List()->viewport()->mapToGlobal(
        List()->visualRect(List()->model()->index(row, 0)).bottomLeft());
  }

  // Static, so it passes to WatchMenu as a plain function.
  static void CloseMenu(QMenu* menu) { menu->close(); }
};

TEST_F(WindowInteractionTest, EnterSearchesFromTheKeywordBoxAndOnTheFocusedButton) {
  ShowActive();
  struct Case {
    QWidget* target;
    Qt::Key key;
  };
  // Return and the keypad's Enter are both checked, on the keyword box and on the focused search
  // button.
  const Case cases[] = {{Box(Control::编辑框_搜索), Qt::Key_Return},
                        {Box(Control::编辑框_搜索), Qt::Key_Enter},
                        {SearchButton(), Qt::Key_Return},
                        {SearchButton(), Qt::Key_Enter}};
  int expected = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.target->objectName().toStdString());
    test.target->setFocus();
    QTest::keyClick(test.target, test.key);
    ++expected;
    // Waiting for the search to finish makes sure the next key starts a new search instead of
    // meeting a running one.
    ASSERT_TRUE(WaitFor([&] { return searches_ == expected && !window_->IsSearching(); }));
  }
}

TEST_F(WindowInteractionTest, TabGoesKeywordThenSearchThenListThenFolder) {
  ShowActive();
  // The last entry checks that Tab wraps round to the keyword box.
  QWidget* order[] = {Box(Control::编辑框_搜索), SearchButton(), List(), Box(Control::编辑框_保存),
                      Box(Control::编辑框_搜索)};
  order[0]->setFocus();
  for (size_t i = 1; i < std::size(order); ++i) {
    // Tab goes to whatever has focus, so each step follows the window's own tab order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[i]) << "step " << i;
  }
}

TEST_F(WindowInteractionTest, MenuKeyAndShiftF10OpenTheMenuAtTheSelectedRow) {
  ShowActive();
  for (int i = 0; i < 3; ++i) AddRow({"http://h/f", "http://h/s", "http://h/h", "http://h/l"});
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                            {Qt::Key_F10, Qt::ShiftModifier}};
  for (auto [key, modifiers] : keys) {
    SCOPED_TRACE(key);
    SelectRow(2);
    // With the cursor far away, a menu under row 2 proves the position comes from the row and not
    // the mouse.
    QCursor::setPos(window_->mapToGlobal(QPoint(1, 1)));  // far from the row
    SeenMenu seen = WatchMenu(
        *ops_, [&, key = key, modifiers = modifiers] { QTest::keyClick(List(), key, modifiers); },
        CloseMenu);
    ASSERT_EQ(seen.menu, window_->PopupMenu());
    EXPECT_EQ(seen.position, UnderFirstCell(2));
    EXPECT_EQ(seen.selectedRow, 2);
  }
  QTest::keyClick(List(), Qt::Key_F10);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "F10 alone opens nothing";
}

TEST_F(WindowInteractionTest, MenuKeyOpensTheMenuUnderTheCurrentRowOfASelection) {
  ShowActive();
  for (int i = 0; i < 4; ++i) AddRow({"http://h/f", "http://h/s", "http://h/h", "http://h/l"});
  SelectRow(0);
  struct Case {
    const char* what;
    int ctrlClicked;  // the row Ctrl+clicked, which becomes the current row
    std::vector<int> selected;
    int menuUnder;
  };
  // Trace from row 0 selected: Ctrl+clicking row 2 selects {0, 2} with 2 current, so the menu
  // opens under 2. Ctrl+clicking row 2 again leaves {0} with 2 still current, so the menu opens
  // under row 0.
  const Case cases[] = {
      {"the current row is selected", 2, {0, 2}, 2},
      {"the current row is not: the first selected", 2, {0}, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // The centre of column 1 lands inside the row without touching its first cell's edge.
    const QPoint row = List()->visualRect(List()->model()->index(test.ctrlClicked, 1)).center();
    ClickThroughWindow(List()->viewport(), row, Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(ops_->SelectedRows(), test.selected);
    SeenMenu seen = WatchMenu(
        *ops_, [&] { QTest::keyClick(List(), Qt::Key_Menu); }, CloseMenu);
    EXPECT_EQ(seen.position, UnderFirstCell(test.menuUnder));
    EXPECT_EQ(seen.selectedRows, test.selected);
  }
}

TEST_F(WindowInteractionTest, KeyboardAloneChoosesAQualityOfTheRowArrowedTo) {
  ShowActive();
  for (int i = 0; i < 3; ++i) AddRow({"http://h/f", "http://h/s", "http://h/h", "http://h/l"});
  Box(Control::编辑框_搜索)->setFocus();
  // Two Tabs from the keyword box pass the search button and reach the list, as the tab-order test
  // shows.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), List());
  // With no current row yet, the first Down selects row 0 rather than moving past it.
  QTest::keyClick(List(), Qt::Key_Down);
  EXPECT_EQ(ops_->SelectedRow(), 0) << "the first Down selects the first row";
  QTest::keyClick(List(), Qt::Key_Down);
  const int row = ops_->SelectedRow();
  ASSERT_EQ(row, 1);
  WatchMenu(
      *ops_, [&] { QTest::keyClick(List(), Qt::Key_F10, Qt::ShiftModifier); },
      [](QMenu* menu) {
        QTest::keyClick(menu, Qt::Key_Down);  // the first item, then the second
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
      });
  ASSERT_TRUE(WaitFor([&] { return chosenColumns_.size() == 1; }));
  // The second item maps to cell 4, the second address column.
  EXPECT_EQ(chosenColumns_[0], 4) << "SQ";
  // Choosing an item leaves the row selected.
  EXPECT_EQ(ops_->SelectedRow(), row);
}

TEST_F(WindowInteractionTest, DoubleClickOnARowOpensTheMenuForIt) {
  ShowActive();
  for (int i = 0; i < 3; ++i) AddRow({"http://h/f", "http://h/s", "http://h/h", "http://h/l"});
  const QPoint point = List()->visualRect(List()->model()->index(1, 1)).center();
  SeenMenu seen = WatchMenu(
      *ops_,
      [&] {
        QCursor::setPos(List()->viewport()->mapToGlobal(point));
        // A double click on a row opens the menu at the clicked point, not under the first cell.
        QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, point);
      },
      CloseMenu);
  ASSERT_EQ(seen.menu, window_->PopupMenu());
  EXPECT_EQ(seen.selectedRow, 1);
  EXPECT_EQ(seen.position, List()->viewport()->mapToGlobal(point));
}

TEST_F(WindowInteractionTest, QualitiesTheRowLacksAreGreyedOut) {
  ShowActive();
  // Row 0 lacks its first and last addresses, cells 3 and 6.
  AddRow({"", "http://h/s", "http://h/h", ""});
  AddRow({"http://h/f", "http://h/s", "http://h/h", "http://h/l"});
  struct Case {
    int row;  // -1: none selected
    std::vector<bool> enabled;
  };
  // The first four items follow the selected row's addresses, so with no row they are all off. The
  // fifth is on in every case, and the sixth is off only when no row is selected.
  const Case cases[] = {{0, {false, true, true, false, true, true}},
                        {1, {true, true, true, true, true, true}},
                        {-1, {false, false, false, false, true, false}}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.row);
    if (test.row >= 0) {
      SelectRow(test.row);
    } else {
      List()->clearSelection();
    }
    SeenMenu seen = WatchMenu(
        *ops_, [&] { QTest::keyClick(List(), Qt::Key_Menu); }, CloseMenu);
    EXPECT_EQ(seen.enabled, test.enabled);
  }
}

TEST_F(WindowInteractionTest, SearchRunsOffTheUiThreadWithSearchDisabledAndABusyList) {
  ShowActive();
  AddRow({"http://h/old"});
  // With the gate closed, the search has started but cannot finish, so the checks below see the
  // window in the middle of a search.
  searchGate_.Close();
  searchBody_ = [](WindowOps& ops) {
    ops.ClearRows();
    ops.SetCellText(ops.InsertRow(), 0, "新歌"_gbk);
  };
  ClickThroughWindow(SearchButton(), SearchButton()->rect().center(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return searches_ == 1; }));
  EXPECT_FALSE(searchedOnUiThread_);
  EXPECT_FALSE(SearchButton()->isEnabled());
  EXPECT_EQ(List()->cursor().shape(), Qt::BusyCursor);

  // The window takes input while the request waits, and a second search cannot start.
  QLineEdit* keyword = Box(Control::编辑框_搜索);
  keyword->setFocus();
  QTest::keyClicks(keyword, "abc");
  // The box already held a keyword; the typed text is appended, so the window still takes input
  // during the search.
  EXPECT_EQ(keyword->text(), QString::fromUtf8("林沐川abc"));
  QTest::keyClick(keyword, Qt::Key_Return);
  ClickThroughWindow(SearchButton(), SearchButton()->rect().center(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(searches_, 1);
  // The old row is still there, because the search body has not run yet.
  EXPECT_EQ(ops_->GetCellText(0, 3), "http://h/old");

  searchGate_.Open();
  ASSERT_TRUE(WaitFor([&] { return SearchButton()->isEnabled(); }));
  // No WA_SetCursor means the list's cursor was unset again, not just changed.
  EXPECT_FALSE(List()->testAttribute(Qt::WA_SetCursor)) << "the busy cursor is gone";
  EXPECT_EQ(List()->rowCount(), 1);
  EXPECT_EQ(ops_->GetCellText(0, 0), "新歌"_gbk);
  EXPECT_EQ(searches_, 1);
}

TEST_F(WindowInteractionTest, SaveFolderBoxIsReadOnlyAndADoubleClickOrReturnOrSpaceBrowses) {
  ShowActive();
  TempDir current;
  state_.saveFolder = current.path().string();
  ops_->SetControlText(Control::编辑框_保存, state_.saveFolder);
  QLineEdit* box = Box(Control::编辑框_保存);
  box->setFocus();
  QTest::keyClicks(box, "typed");
  // Typed keys leave the text unchanged, because the box is read-only.
  EXPECT_EQ(box->text().toStdString(), state_.saveFolder);
  EXPECT_EQ(box->toolTip(), QString::fromUtf8("双击或按回车键更改保存目录"));

  const std::function<void()> opens[] = {
      [box] { QTest::mouseDClick(box, Qt::LeftButton, {}, box->rect().center()); },
      [box] { QTest::keyClick(box, Qt::Key_Return); },
      [box] { QTest::keyClick(box, Qt::Key_Space); },
  };
  TempDir chosenFolders[std::size(opens)];  // each stays, the next browser starts in it
  for (std::size_t index = 0; index < std::size(opens); ++index) {
    const std::function<void()>& open = opens[index];
    const TempDir& chosen = chosenFolders[index];
    // Each dialog must open in the folder that the previous pass chose.
    const std::string startFolder = state_.saveFolder;
    QString startedIn;
    bool answered = false;
    // Registered before open(), so the watcher is in place when the modal dialog appears.
    WhenFound([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()); },
              [&](QWidget* widget) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                startedIn = dialog->directory().absolutePath();
                dialog->setDirectory(QString::fromStdString(chosen.path().string()));
                // QFileDialog's accept is not public, so it is called through QDialog; the call
                // still runs the file dialog's override.
                static_cast<QDialog*>(dialog)->accept();
                answered = true;
              });
    box->setFocus();
    open();
    // Waits for the answer and for the dialog to close, so the state checks see the new folder.
    ASSERT_TRUE(WaitFor([&] { return answered && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(startedIn.toStdString(), startFolder);
    EXPECT_EQ(state_.saveFolder, chosen.path().string());
    EXPECT_EQ(box->text().toStdString(), chosen.path().string());
  }
  EXPECT_EQ(searches_, 0) << "Return in the folder box does not search";
}

TEST_F(WindowInteractionTest, CellsCutShortShowTheirTextAsATooltip) {
  ShowActive();
  // 200 letters make the address far wider than its column, so the cell is always cut short.
  const Text longAddress = "http://h/" + Text(200, 'a') + ".flac";
  AddRow({longAddress, "http://h/s"});
  ops_->SetCellText(0, 1, "林沐川"_gbk);
  struct Case {
    int column;
    QString tooltip;  // empty: none shown
  };
  // The long address in cell 3 gets a tooltip; the short name in cell 1 and the short address in
  // cell 4 get none.
  const Case cases[] = {{3, QString::fromStdString(longAddress)}, {1, QString()}, {4, QString()}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.column);
    // A tooltip left over from the previous case must be gone before this one is checked.
    QToolTip::hideText();
    ASSERT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }));
    const QPoint point = List()->visualRect(List()->model()->index(0, test.column)).center();
    // A ToolTip help event is sent straight to the viewport, where SongListView's viewportEvent
    // handles it.
    QHelpEvent help(QEvent::ToolTip, point, List()->viewport()->mapToGlobal(point));
    QApplication::sendEvent(List()->viewport(), &help);
    EXPECT_EQ(QToolTip::isVisible(), !test.tooltip.isEmpty());
    if (!test.tooltip.isEmpty()) {
      EXPECT_EQ(QToolTip::text(), test.tooltip);
    }
  }
  QToolTip::hideText();
}

TEST_F(WindowInteractionTest, QtTextsAreChineseAndBoxesShowTheirCaptionWhole) {
  // The translations stay installed only while this pointer lives, i.e. to the end of the test.
  std::unique_ptr<QTranslator> chinese = InstallChineseTranslations();
  ASSERT_NE(chinese, nullptr) << "Qt's zh_CN translations are installed";
  std::unique_ptr<QMessageBox> box(NewMessageBox({"下载成功"_gbk, kIconInformation, {}}));
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
  EXPECT_EQ(box->button(QMessageBox::Ok)->text(), QString::fromUtf8("确定"));
  EXPECT_GE(box->width(), kMessageBoxMinimumWidth);
  // The box is at least three times as wide as its title's text, so the caption is never cut.
  EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->windowTitle()) * 3);
  box->close();

  QFileDialog dialog;
  // Qt's own dialog is forced, because its labels come from the translations and a native dialog's
  // would not.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  EXPECT_EQ(dialog.labelText(QFileDialog::Reject), QString::fromUtf8("取消"));
  EXPECT_EQ(dialog.labelText(QFileDialog::LookIn), QString::fromUtf8("查找范围："));
}

TEST_F(WindowInteractionTest, ClosingWhileDownloadsRunAsksFirst) {
  ShowActive();
  int closedCount = 0;
  QObject::connect(window_.get(), &MainWindow::closed, [&] { ++closedCount; });
  // Download 1 shows as unfinished, which makes closing ask first.
  ops_->ShowDownloadStatus({1, "林沐川 - 晴天"_gbk, 100, 1000, false});

  // No comes first and must keep the window open; Yes then lets it close.
  for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    SCOPED_TRACE(answer);
    QString asked;
    WhenFound([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
              [&](QWidget* widget) {
                auto* question = qobject_cast<QMessageBox*>(widget);
                asked = question->text();
                question->button(answer)->click();
              });
    window_->close();
    EXPECT_EQ(asked, QString::fromUtf8("下载尚未完成，确定退出吗？"));
  }
  // closed is emitted only once, for the Yes answer.
  EXPECT_EQ(closedCount, 1);
  EXPECT_FALSE(window_->isVisible());
}

TEST_F(WindowInteractionTest, ClosingWithNoDownloadRunningAsksNothing) {
  ShowActive();
  int closedCount = 0;
  QObject::connect(window_.get(), &MainWindow::closed, [&] { ++closedCount; });
  // The same download is reported again, now finished, so nothing is running when the window
  // closes.
  ops_->ShowDownloadStatus({1, "a - b", 0, -1, false});
  ops_->ShowDownloadStatus({1, "a - b", 10, 10, true});
  // Should a question appear after all, it is answered, so that the close cannot block the test;
  // the guard lives only as long as the test.
  bool asked = false;
  QTimer guard;
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      asked = true;
      box->button(QMessageBox::Yes)->click();
    }
  });
  // The guard polls every 5 ms and answers any question box at once, so a close that asks cannot
  // hang the test.
  guard.start(5);
  window_->close();
  EXPECT_EQ(closedCount, 1);
  EXPECT_FALSE(asked);
}

}  // namespace
}  // namespace qoravel
