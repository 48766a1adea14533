// The download list's window as a user meets it: its caption, columns and buttons, where it opens
// and how it is opened and closed, buttons that follow the selected lines and reach the handler,
// and the keys and double click that act on the lines.
#include "qt/download_list_window.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QUrl>

#include "qt/download_status_bar.h"
#include "qt/qt_text.h"
#include "testing/qt_test_opened_urls.h"
#include "testing/qt_test_support.h"
#include "testing/test_download_list.h"
#include "ui/list_window_place.h"

namespace qoravel {
namespace {

using testing::ClickThroughWindow;
using testing::kFailed;
using testing::kPaused;
using testing::kRunning;
using testing::OpenedUrls;
using testing::WaitFor;

DownloadListLine Line(int id, const char* song, const char* state, ListActions actions,
                      const char* folder) {
  DownloadListLine line;
  line.id = id;
  // Seven cells in the window's column order: song, singer, quality, size, progress, speed, state;
  // only the song and the state differ from line to line. live is set exactly when the actions
  // hold the Cancel bit.
  line.cells = {Utf8ToGbk(song), "林沐川"_gbk, "Flac",          "4.0 MiB",
                "25%",           "1.0 MiB/s",  Utf8ToGbk(state)};
  line.actions = actions;
  line.live = (actions & ActionBit(ListAction::kCancel)) != 0;
  line.folder = Utf8ToGbk(folder);
  return line;
}

// Running, paused, failed: ids 11 to 13, each in a folder of its own.
std::vector<DownloadListLine> ThreeLines() {
  return {Line(11, "北岸的灯", "下载中", kRunning, "/音乐/一"),
          Line(12, "晴天", "已暂停", kPaused, "/音乐/二"),
          Line(13, "夜曲", "失败：HTTP 404", kFailed, "/音乐/三")};
}

// Reaches the list window through the main window the fixture shows; listActions_ holds each
// action that reached the handler, paired with the line ids it was given.
class DownloadListWindowTest : public testing::WindowFixture {
 protected:
  DownloadListWindow* List() const { return window_->ListWindow(); }
  QTreeWidget* Lines() const { return List()->Lines(); }

  // Key clicks, focus and the active-window checks below need the main window active before
  // anything is sent to it.
  void ShowActive() {
    Show();
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  }

  // Gives the lines as the program does and waits until the window has them.
  void Give(const std::vector<DownloadListLine>& lines, bool open) {
    // The lines may reach the window after this call returns, so the wait checks three things: the
    // core holds them, the tree has a row for each, and, when open is asked, the list window has
    // become the active one.
    ops_->ShowDownloadLines(lines, open);
    ASSERT_TRUE(WaitFor([&] {
      return ops_->DownloadList().Lines().size() == lines.size() &&
             Lines()->topLevelItemCount() == static_cast<int>(lines.size()) &&
             (!open || QApplication::activeWindow() == List());
    }));
  }

  // visualItemRect is in the viewport's coordinates, so the centre is a point in the row inside
  // the viewport, which ClickLine then uses as its target.
  QPoint LinePoint(int line) const {
    return Lines()->visualItemRect(Lines()->topLevelItem(line)).center();
  }
  void ClickLine(int line, Qt::KeyboardModifiers modifiers = {}) {
    ClickThroughWindow(Lines()->viewport(), LinePoint(line), Qt::LeftButton, modifiers);
  }

  // Reads the eight buttons in kListButtons order, the order of the bools in the tables below:
  // pause, resume, retry, cancel, open; pause all, resume all, clear finished.
  std::vector<bool> ButtonsEnabled() const {
    std::vector<bool> enabled;
    for (const ListButtonSpec& spec : kListButtons)
      enabled.push_back(List()->Button(spec.action)->isEnabled());
    return enabled;
  }
};

TEST_F(DownloadListWindowTest, HasItsCaptionColumnsAndButtonsInsideItsClientArea) {
  DownloadListWindow* list = List();
  EXPECT_TRUE(list->isWindow());
  EXPECT_EQ(list->parentWidget(), window_.get()) << "it belongs to the main window";
  EXPECT_EQ(list->windowTitle(), QString::fromUtf8("下载列表"));
  // A fixed 700 by 380: equal minimum and maximum sizes, and no maximize box.
  EXPECT_EQ(list->size(), QSize(700, 380));
  EXPECT_EQ(list->minimumSize(), list->maximumSize());
  EXPECT_FALSE(list->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(list->windowFlags().testFlag(Qt::WindowCloseButtonHint));

  QTreeWidget* lines = Lines();
  // Six pixels of margin on the left, top and right: 6 + 688 + 6 = 700.
  EXPECT_EQ(lines->geometry(), QRect(6, 6, 688, 330));
  const char* titles[] = {"歌曲", "歌手", "音质", "大小", "进度", "速度", "状态"};
  const int widths[] = {150, 100, 48, 76, 48, 90, 170};
  ASSERT_EQ(lines->columnCount(), 7);
  for (int column = 0; column < 7; ++column) {
    EXPECT_EQ(lines->headerItem()->text(column), QString::fromUtf8(titles[column]));
    EXPECT_EQ(lines->columnWidth(column), widths[column]);
  }
  EXPECT_EQ(lines->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(lines->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_FALSE(lines->rootIsDecorated());
  EXPECT_FALSE(lines->isSortingEnabled());

  const char* captions[] = {"暂停(&P)",       "继续(&R)",     "重试(&T)",     "取消(&C)",
                            "打开文件夹(&O)", "全部暂停(&A)", "全部继续(&U)", "清除已完成(&L)"};
  std::vector<QRect> taken = {lines->geometry()};
  for (int index = 0; index < kListActionCount; ++index) {
    SCOPED_TRACE(captions[index]);
    QPushButton* button = list->Button(kListButtons[index].action);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), list);
    EXPECT_EQ(button->text(), QString::fromUtf8(captions[index]));
    const QRect place = button->geometry();
    // Each button is 82 wide at a step of 86, leaving a gap of 4. The eighth starts at 6 + 7 * 86
    // = 608 and ends at 690, inside 700. The row at 344 sits 8 below the list's bottom at 336 and
    // ends at 372, 8 above the window's bottom.
    EXPECT_EQ(place, QRect(6 + index * 86, 344, 82, 28));
    EXPECT_TRUE(list->rect().contains(place));
    // taken starts with the list, so each button is checked against the list and against every
    // button placed before it.
    for (const QRect& other : taken) EXPECT_FALSE(place.intersects(other));
    taken.push_back(place);
  }
}

TEST_F(DownloadListWindowTest, TakesTheMainWindowsFontAndKeepsToIt) {
  EXPECT_EQ(List()->font(), window_->font());
  QFont larger = window_->font();
  larger.setPointSize(larger.pointSize() + 5);
  // The font changes after the list window exists, so the checks below test that the window
  // follows the main window, not only that it started with the main window's font.
  window_->setFont(larger);
  EXPECT_EQ(List()->font(), larger);
  EXPECT_EQ(Lines()->font(), larger);
  EXPECT_EQ(List()->Button(ListAction::kPause)->font(), larger);
}

TEST_F(DownloadListWindowTest, CtrlJAndAStatusBarDoubleClickShowItBesideTheMainWindow) {
  ShowActive();
  DownloadListWindow* list = List();
  ASSERT_FALSE(list->isVisible());
  // Ctrl+J goes to the search box of the main window, since the list window is still hidden.
  QTest::keyClick(window_->ControlWidget(Control::编辑框_搜索), Qt::Key_J, Qt::ControlModifier);
  ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));
  EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == list; }));
  EXPECT_EQ(QApplication::focusWidget(), Lines()) << "the list has the focus";
  EXPECT_EQ(list->windowHandle()->transientParent(), window_->windowHandle()) << "kept above it";
  const QRect screen = window_->screen()->availableGeometry();
  const QRect owner = window_->frameGeometry();
  // FirstListWindowPlace takes rectangles as left, top, right, bottom, with right and bottom one
  // past the last pixel. That is why left plus width is passed rather than QRect::right().
  const CursorPoint place = FirstListWindowPlace(
      {owner.left(), owner.top(), owner.left() + owner.width(), owner.top() + owner.height()},
      list->frameGeometry().width(), list->frameGeometry().height(),
      {screen.left(), screen.top(), screen.left() + screen.width(), screen.top() + screen.height()},
      kListBesideGap, kBoxCascadeStep);
  EXPECT_EQ(list->frameGeometry().topLeft(), QPoint(place.x, place.y));
  EXPECT_TRUE(screen.contains(list->frameGeometry()));
  // The list window must not open at its owner's corner, on top of it.
  EXPECT_NE(list->frameGeometry().topLeft(), window_->frameGeometry().topLeft());

  // Moved by the user, hidden, and shown again from the status bar: where the user left it.
  const QPoint left = list->pos() + QPoint(-20, 10);
  // Moved 20 to the left and 10 down, so showing it again can be told apart from the first
  // placing.
  list->move(left);
  list->close();  // the close box
  EXPECT_FALSE(list->isVisible());
  EXPECT_TRUE(window_->isVisible());
  auto* service = window_->Downloads()->findChild<QLabel*>("服务");
  // A double click on the service label passes on to the bar, which reopens the list window
  // without placing it beside the main window again.
  QTest::mouseDClick(service, Qt::LeftButton, {}, service->rect().center());
  ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));
  EXPECT_EQ(list->pos(), left);

  // Escape is sent to a button rather than the list, to show that it is caught anywhere in the
  // window.
  QTest::keyClick(list->Button(ListAction::kPause), Qt::Key_Escape);
  EXPECT_FALSE(list->isVisible()) << "Escape anywhere in it hides it";
  // The bar's own area at (5, 5) opens the window as well.
  QTest::mouseDClick(window_->Downloads(), Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(WaitFor([&] { return list->isVisible(); }));

  // Closing the owner takes its transient list window with it.
  window_->close();
  EXPECT_FALSE(list->isVisible()) << "it goes with the main window";
}

TEST_F(DownloadListWindowTest, ButtonsFollowTheSelectedLinesAndReachTheHandler) {
  ShowActive();
  Give(ThreeLines(), true);
  // Each row shows the line's GBK cells as Qt text, column by column.
  for (int line = 0; line < 3; ++line) {
    for (int column = 0; column < kDownloadListColumnCount; ++column)
      EXPECT_EQ(Lines()->topLevelItem(line)->text(column),
                ToQString(ThreeLines()[line].cells[column]));
  }
  // Pause, resume, retry, cancel, open; pause all, resume all, clear finished.
  struct Step {
    const char* what;
    std::function<void()> select;
    std::vector<bool> enabled;
  };
  // The selections build on each other: the Ctrl click adds the paused line to the running one,
  // and the plain click on the failed line replaces both. A button is on when any selected line
  // allows it; for example, running with paused turns on both pause and resume. The three
  // whole-list buttons stay on throughout.
  const Step steps[] = {
      {"none", [] {}, {false, false, false, false, false, true, true, true}},
      {"running", [&] { ClickLine(0); }, {true, false, false, true, true, true, true, true}},
      {"running and paused",
       [&] { ClickLine(1, Qt::ControlModifier); },
       {true, true, false, true, true, true, true, true}},
      {"failed", [&] { ClickLine(2); }, {false, false, true, false, true, true, true, true}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.select();
    EXPECT_EQ(ButtonsEnabled(), step.enabled);
  }

  // A click, an Alt letter, a whole-list button; a disabled button does nothing.
  ClickLine(0);
  ClickLine(1, Qt::ControlModifier);
  QPushButton* pause = List()->Button(ListAction::kPause);
  ClickThroughWindow(pause, pause->rect().center(), Qt::LeftButton);
  QTest::keyClick(Lines(), Qt::Key_R, Qt::AltModifier);
  // The wait holds the next clicks back until both earlier actions are recorded, so the order in
  // listActions_ is the order of the presses.
  ASSERT_TRUE(WaitFor([&] { return listActions_.size() == 2; })) << "a pressed button's click";
  QPushButton* pauseAll = List()->Button(ListAction::kPauseAll);
  // Pause all is sent with no ids.
  ClickThroughWindow(pauseAll, pauseAll->rect().center(), Qt::LeftButton);
  QPushButton* retry = List()->Button(ListAction::kRetry);
  // Retry is off while a running and a paused line are selected, so this click adds nothing to
  // listActions_.
  ClickThroughWindow(retry, retry->rect().center(), Qt::LeftButton);
  using Acted = std::pair<ListAction, std::vector<int>>;
  EXPECT_EQ(listActions_, std::vector<Acted>({{ListAction::kPause, {11}},
                                              {ListAction::kResume, {12}},
                                              {ListAction::kPauseAll, {}}}));

  // Lines that leave the middle move the rest up: the selection goes, and the buttons with it.
  Give({ThreeLines()[0], ThreeLines()[2]}, false);
  // After the middle line is dropped, no row stays selected. With no paused line left, resume all
  // goes off, and the failed line moves up into row 1.
  EXPECT_TRUE(Lines()->selectedItems().isEmpty());
  EXPECT_EQ(ButtonsEnabled(),
            std::vector<bool>({false, false, false, false, false, true, false, true}));
  EXPECT_EQ(Lines()->topLevelItem(1)->text(0), QString::fromUtf8("夜曲"));
}

TEST_F(DownloadListWindowTest, KeysAndADoubleClickActOnTheSelectedLines) {
  ShowActive();
  // opened records the URLs opened while it exists, which each case compares with its expected
  // folders.
  OpenedUrls opened;
  Give(ThreeLines(), true);
  using Acted = std::pair<ListAction, std::vector<int>>;
  struct Case {
    const char* what;
    std::vector<int> selected;
    std::function<void()> act;
    std::vector<Acted> acted;  // reaching the handler
    std::vector<QString> opened;
  };
  // key is captured by value, so each returned action keeps the key it was made with after key()
  // has returned.
  auto key = [&](Qt::Key key) { return [&, key] { QTest::keyClick(Lines(), key); }; };
  const Case cases[] = {
      {"Space on a running line pauses", {0}, key(Qt::Key_Space), {{ListAction::kPause, {11}}}, {}},
      {"Space on a paused line resumes",
       {1},
       key(Qt::Key_Space),
       {{ListAction::kResume, {12}}},
       {}},
      {"Delete cancels", {0, 1, 2}, key(Qt::Key_Delete), {{ListAction::kCancel, {11, 12}}}, {}},
      {"Return opens the folder of the first", {1, 2}, key(Qt::Key_Return), {}, {"/音乐/二"}},
      {"Return on a focused button presses it",
       {0},
       [&] {
         // With the focus on Pause, Return presses that button instead of opening a folder.
         List()->Button(ListAction::kPause)->setFocus();
         QTest::keyClick(List()->Button(ListAction::kPause), Qt::Key_Return);
       },
       {{ListAction::kPause, {11}}},
       {}},
      {"a double click opens the line's folder",
       {},
       [&] {
         // The point is mapped from the viewport into the list window, because the double click is
         // sent to the window handle. No line is selected beforehand, yet the line under the point
         // is the one whose folder opens.
         const QPoint point = Lines()->viewport()->mapTo(List(), LinePoint(2));
         QTest::mouseDClick(List()->windowHandle(), Qt::LeftButton, {}, point);
       },
       {},
       {"/音乐/三"}},
  };
  // Each case starts with no recorded actions, no opened URLs and a selection set directly on the
  // rows.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    listActions_.clear();
    opened.urls.clear();
    Lines()->clearSelection();
    for (const int line : test.selected) Lines()->topLevelItem(line)->setSelected(true);
    test.act();
    EXPECT_EQ(listActions_, test.acted);
    std::vector<QUrl> urls;
    // Expected folders are compared as local-file URLs, the form in which they are opened.
    for (const QString& folder : test.opened) urls.push_back(QUrl::fromLocalFile(folder));
    EXPECT_EQ(opened.urls, urls);
  }
  // Escape on the list hides the window, as it does from any of its buttons.
  QTest::keyClick(Lines(), Qt::Key_Escape);
  EXPECT_FALSE(List()->isVisible());
}

TEST_F(DownloadListWindowTest, TabGoesFromTheListThroughTheEnabledButtons) {
  ShowActive();
  Give(ThreeLines(), true);
  ClickLine(0);  // running: pause, cancel, open; and the three whole-list buttons
  // Resume and retry are off and are skipped; Tab from the last button comes back round to the
  // list.
  QWidget* order[] = {Lines(),
                      List()->Button(ListAction::kPause),
                      List()->Button(ListAction::kCancel),
                      List()->Button(ListAction::kOpenFolder),
                      List()->Button(ListAction::kPauseAll),
                      List()->Button(ListAction::kResumeAll),
                      List()->Button(ListAction::kClearFinished),
                      Lines()};
  Lines()->setFocus();
  // Each Tab goes to whichever widget holds the focus at that moment, as a user's key would.
  for (size_t i = 1; i < std::size(order); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[i]) << "step " << i;
  }
}

}  // namespace
}  // namespace qoravel
