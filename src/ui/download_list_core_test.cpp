// The download list's behaviour against the in-memory list window.
#include "ui/download_list_core.h"

#include <gtest/gtest.h>

#include "testing/test_download_list.h"

namespace qoravel {
namespace {

using testing::kFailed;
using testing::kPaused;
using testing::kRunning;
using testing::TestDownloadList;

// Builds a line whose first cell is "song<id>", whose last cell is the given state and whose
// folder is "/music/<id>"; the cells between stay empty. For example, Line(3, kFailed, s) gives
// "song3", s and "/music/3".
DownloadListLine Line(int id, ListActions actions, const Text& state) {
  DownloadListLine line{.id = id, .actions = actions, .folder = "/music/" + std::to_string(id)};
  line.cells[0] = "song" + std::to_string(id);
  line.cells[kDownloadListColumnCount - 1] = state;
  return line;
}

// One call the handler received, compared field by field through the defaulted ==, so a whole
// sequence of calls can be checked in one EXPECT_EQ.
struct Acted {
  ListAction action;
  std::vector<int> ids;
  bool operator==(const Acted&) const = default;
};

class DownloadListCoreTest : public ::testing::Test {
 protected:
  // Every handler call is appended in order, so each test can check exactly which actions reached
  // the handler and with which ids.
  DownloadListCoreTest() {
    core_.Bind([this](ListAction action, const std::vector<int>& ids) {
      acted_.push_back({action, ids});
    });
  }
  TestDownloadList port_;
  // Declared after port_, so the port is built first and destroyed last, and the reference the
  // core holds stays valid for the core's whole life.
  DownloadListCore core_{port_};
  std::vector<Acted> acted_;
};

TEST_F(DownloadListCoreTest, ShowsTheLinesAndRewritesOnlyWhatChanged) {
  core_.Show({Line(1, kRunning, "下载中"), Line(2, kPaused, "已暂停")});
  ASSERT_EQ(port_.Cells().size(), 2u);
  EXPECT_EQ(port_.Cells()[1][0], "song2");
  // The writes so far, so the next check counts only what the second Show writes.
  const int written = port_.CellWrites();

  port_.Select({1});
  core_.Show({Line(1, kRunning, "x"), Line(2, kPaused, "已暂停"), Line(3, kFailed, "失败")});
  // One changed state cell plus the seven cells of the new third line makes 1 + 7 = 8 writes; the
  // unchanged second line costs nothing.
  EXPECT_EQ(port_.CellWrites() - written, 1 + kDownloadListColumnCount) << "one cell, one new line";
  EXPECT_EQ(port_.Cells()[0][kDownloadListColumnCount - 1], "x");
  // Select takes row indices, so {1} is the row of id 2. Appending a row leaves the existing rows
  // where they were.
  EXPECT_EQ(port_.SelectedLines(), (std::vector<int>{1})) << "lines only added: selection kept";

  // Dropping the first line moves every later row up by one, so the old selection's row indices
  // would now point at other downloads.
  core_.Show({Line(2, kPaused, "已暂停"), Line(3, kFailed, "失败")});  // line 1 cleared
  ASSERT_EQ(port_.Cells().size(), 2u);
  EXPECT_EQ(port_.Cells()[0][0], "song2");
  EXPECT_EQ(port_.Cells()[1][0], "song3");
  EXPECT_TRUE(port_.SelectedLines().empty()) << "the rows moved: the selection would be wrong";
}

TEST_F(DownloadListCoreTest, ButtonsFollowTheSelectionAndTheWholeList) {
  core_.Show({Line(1, kRunning, ""), Line(2, kPaused, ""), Line(3, kFailed, "")});
  EXPECT_FALSE(port_.IsEnabled(ListAction::kPause)) << "nothing selected";
  EXPECT_TRUE(port_.IsEnabled(ListAction::kPauseAll));
  EXPECT_TRUE(port_.IsEnabled(ListAction::kResumeAll));
  EXPECT_TRUE(port_.IsEnabled(ListAction::kClearFinished));

  // Rows 1 and 2 hold ids 2 and 3. The test expects the buttons to follow what those two lines
  // allow, with Pause off for both.
  port_.Select({1, 2});
  core_.SelectionChanged();
  EXPECT_FALSE(port_.IsEnabled(ListAction::kPause));
  EXPECT_TRUE(port_.IsEnabled(ListAction::kResume));
  EXPECT_TRUE(port_.IsEnabled(ListAction::kRetry));
  EXPECT_TRUE(port_.IsEnabled(ListAction::kCancel));

  // One line is left and the selected rows are gone, so the per-line buttons turn off along with
  // Pause all.
  core_.Show({Line(3, kFailed, "")});
  EXPECT_FALSE(port_.IsEnabled(ListAction::kPauseAll));
  EXPECT_FALSE(port_.IsEnabled(ListAction::kResume)) << "the selection went with the lines";
}

TEST_F(DownloadListCoreTest, ActionsReachTheHandlerForTheLinesThatAllowThem) {
  core_.Show({Line(1, kRunning, ""), Line(2, kPaused, ""), Line(3, kFailed, "")});
  // With all three rows selected, each per-line action reaches the handler only with the ids of
  // lines that allow it. A whole-list action passes no ids.
  port_.Select({0, 1, 2});
  core_.ButtonClicked(ListAction::kCancel);
  core_.ButtonClicked(ListAction::kRetry);
  core_.ButtonClicked(ListAction::kResumeAll);
  port_.Select({2});
  core_.ButtonClicked(ListAction::kPause);  // the failed line cannot pause: nothing happens
  EXPECT_EQ(acted_, (std::vector<Acted>{{ListAction::kCancel, {1, 2}},
                                        {ListAction::kRetry, {3}},
                                        {ListAction::kResumeAll, {}}}));
  // The folder opens through the port, not the handler, for the one selected row 2, so acted_
  // gains nothing.
  core_.LineActivated();
  EXPECT_EQ(port_.OpenedFolders(), (std::vector<Text>{"/music/3"}));
}

TEST_F(DownloadListCoreTest, KeysPauseOrResumeCancelOpenAndHide) {
  core_.Show({Line(1, kRunning, ""), Line(2, kPaused, "")});
  core_.Open();
  EXPECT_TRUE(port_.Shown());
  struct Case {
    std::vector<int> selected;
    ListKey key;
    Acted acted;
  };
  // Space with both lines selected pauses only the line that can pause. With only the paused line
  // selected, no line can pause, so Space resumes it.
  const Case cases[] = {
      {{0, 1}, ListKey::kSpace, {ListAction::kPause, {1}}},
      {{1}, ListKey::kSpace, {ListAction::kResume, {2}}},
      {{1}, ListKey::kDelete, {ListAction::kCancel, {2}}},
  };
  for (const Case& test : cases) {
    port_.Select(test.selected);
    core_.KeyPressed(test.key);
    // Stops the test before back() would be read on an empty vector when a key reached no action.
    ASSERT_FALSE(acted_.empty());
    EXPECT_EQ(acted_.back(), test.acted);
  }
  port_.Select({0});
  // Return opens the folder of the first selected row, here id 1.
  core_.KeyPressed(ListKey::kReturn);
  EXPECT_EQ(port_.OpenedFolders(), (std::vector<Text>{"/music/1"}));
  core_.KeyPressed(ListKey::kEscape);
  EXPECT_FALSE(port_.Shown());
}

}  // namespace
}  // namespace qoravel
