/*
 * Tests MemoryWindow through testing::TestWindow, which adds IsVisible, SetCursorPosition and
 * MenusShown. The tests cover the starting state, how out-of-range rows and columns are handled,
 * row numbering across ClearRows, selection rules, and the recording of messages, menus and the
 * cursor. Two threaded tests check that the per-method lock hands out distinct rows and never lets
 * a reader see a half-written text.
 */
#include "ui/memory_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "testing/test_window.h"
#include "textcore/codepage.h"
#include "ui/window_layout.h"

namespace qoravel {
namespace {

// The initial texts come from the caption table. The save box starts empty, and only 透明标签3 starts
// hidden.
TEST(MemoryWindowTest, StartsWithTheWindowsInitialState) {
  testing::TestWindow window;
  EXPECT_EQ(window.GetControlText(Control::编辑框_搜索), "林沐川"_gbk);
  EXPECT_EQ(window.GetControlText(Control::编辑框_保存), "");
  EXPECT_FALSE(window.IsVisible(Control::透明标签3));
  EXPECT_TRUE(window.IsVisible(Control::编辑框_搜索));
  EXPECT_EQ(window.RowCount(), 0);
  EXPECT_EQ(window.SelectedRow(), -1);
}

// Before any row exists, every read is empty and every write is dropped, so the row count stays at
// zero.
TEST(MemoryWindowTest, MissingRowsReadEmptyAndIgnoreWrites) {
  testing::TestWindow window;
  for (int column = 0; column < kColumnCount; ++column) {
    EXPECT_EQ(window.GetCellText(-1, column), "");
    EXPECT_EQ(window.GetCellText(0, column), "");
  }
  window.SetCellText(0, 0, "x");
  window.SetCellText(-1, 0, "x");
  EXPECT_EQ(window.RowCount(), 0);

  ASSERT_EQ(window.InsertRow(), 0);
  // With one row, writes to column kColumnCount, column -1 and row 1 all fall outside, so row 0
  // keeps only empty cells.
  window.SetCellText(0, kColumnCount, "outside");
  window.SetCellText(0, -1, "outside");
  window.SetCellText(1, 0, "next row");
  for (int column = 0; column < kColumnCount; ++column)
    EXPECT_EQ(window.GetCellText(0, column), "");
  EXPECT_EQ(window.GetCellText(0, kColumnCount), "");
}

TEST(MemoryWindowTest, InsertRowReturnsTheRowCountAndRestartsAfterClear) {
  testing::TestWindow window;
  for (int expected = 0; expected < 3; ++expected) EXPECT_EQ(window.InsertRow(), expected);
  window.SetCellText(2, 6, "lq");
  EXPECT_EQ(window.GetCellText(2, 6), "lq");
  // Selects a row, so the test can show that ClearRows drops the selection as well as the rows.
  window.SelectRow(1);
  EXPECT_EQ(window.SelectedRow(), 1);

  window.ClearRows();
  EXPECT_EQ(window.RowCount(), 0);
  EXPECT_EQ(window.SelectedRow(), -1);
  EXPECT_EQ(window.GetCellText(2, 6), "");
  // Numbering restarts at 0, and the reused index carries none of the old row's text.
  EXPECT_EQ(window.InsertRow(), 0);
  EXPECT_EQ(window.GetCellText(0, 6), "") << "a new row starts with empty cells";
}

TEST(MemoryWindowTest, SelectingOutsideTheListClearsTheSelection) {
  testing::TestWindow window;
  window.InsertRow();
  window.SelectRow(0);
  // Selecting row 5 in a one-row list replaces the selection with nothing, rather than keeping row
  // 0.
  window.SelectRow(5);
  EXPECT_EQ(window.SelectedRow(), -1);
  window.SelectRow(0);
  window.SelectRow(-1);
  EXPECT_EQ(window.SelectedRow(), -1);
}

TEST(MemoryWindowTest, LongCellTextsComeBackWhole) {
  testing::TestWindow window;
  window.InsertRow();
  // A 100000-character text shows that cells have no length limit.
  const Text longUrl(100000, 'u');
  window.SetCellText(0, 3, longUrl);
  EXPECT_EQ(window.GetCellText(0, 3), longUrl);
}

TEST(MemoryWindowTest, RecordsMessagesMenusAndCursor) {
  testing::TestWindow window;
  std::vector<ShownMessage> seen;
  // The hook must see each message in order, just as Messages() records them.
  window.OnMessage([&](const ShownMessage& message) { seen.push_back(message); });
  window.ShowMessage("下载成功"_gbk, kIconInformation);
  window.ShowMessage("下载失败"_gbk, kIconError);
  ASSERT_EQ(window.Messages().size(), 2u);
  EXPECT_EQ(window.Messages()[1].text, "下载失败"_gbk);
  EXPECT_EQ(window.Messages()[1].icon, kIconError);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, "下载成功"_gbk);

  // SetCursorPosition comes from TestWindow. The menu is recorded at exactly the position the
  // window reports.
  window.SetCursorPosition({120, 340});
  CursorPoint cursor = window.CursorPosition();
  window.ShowPopupMenu(Menu::菜单, cursor.x, cursor.y);
  ASSERT_EQ(window.MenusShown().size(), 1u);
  EXPECT_EQ(window.MenusShown()[0].x, 120);
  EXPECT_EQ(window.MenusShown()[0].y, 340);
}

TEST(MemoryWindowTest, HooksMayCallBackIntoTheWindow) {
  testing::TestWindow window;
  // The hook runs inside ShowMessage. If it ran under the window's mutex, these calls would block
  // on the lock their own caller holds.
  window.OnMessage([&](const ShownMessage&) {
    window.SetControlText(Control::编辑框_保存, "from inside");
    window.SetControlVisible(Control::透明标签3, true);
  });
  window.ShowMessage("x", kIconInformation);
  EXPECT_EQ(window.GetControlText(Control::编辑框_保存), "from inside");
  EXPECT_TRUE(window.IsVisible(Control::透明标签3));
}

TEST(MemoryWindowTest, ConcurrentInsertsGetDistinctRows) {
  testing::TestWindow window;
  constexpr int kThreads = 4;
  constexpr int kRowsEach = 500;
  std::vector<std::vector<int>> rowsByThread(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread tags its rows with its own number. Reading the tags back proves that every
    // returned index is the row its text landed in.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRowsEach; ++i) {
        int row = window.InsertRow();
        window.SetCellText(row, 0, std::to_string(t));
        rowsByThread[t].push_back(row);
      }
    });
  }
  for (auto& thread : threads) thread.join();

  std::set<int> all;
  for (int t = 0; t < kThreads; ++t) {
    for (int row : rowsByThread[t]) {
      all.insert(row);
      EXPECT_EQ(window.GetCellText(row, 0), std::to_string(t));
    }
  }
  // Four threads times 500 rows gives 2000 rows, and the set shows that no index was handed out
  // twice.
  EXPECT_EQ(window.RowCount(), kThreads * kRowsEach);
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kRowsEach));
}

// Writers swap whole texts while readers check that every text they see is one of the whole texts.
TEST(MemoryWindowTest, ReadersNeverSeeAHalfChangedControl) {
  testing::TestWindow window;
  window.InsertRow();
  const Text first(4096, 'a');
  const Text second(8192, 'b');
  window.SetCellText(0, 4, first);
  window.SetControlText(Control::编辑框_保存, first);

  std::atomic<bool> stop = false;
  std::atomic<int> torn = 0;
  std::vector<std::thread> threads;
  for (int w = 0; w < 2; ++w) {
    // With w offsetting i, the two writers store opposite texts at the same moment. The texts
    // differ in both length and content, so a torn copy would match neither.
    threads.emplace_back([&, w] {
      for (int i = 0; i < 2000; ++i) {
        const Text& text = (i + w) % 2 ? first : second;
        window.SetCellText(0, 4, text);
        window.SetControlText(Control::编辑框_保存, text);
        window.SetControlVisible(Control::透明标签3, i % 2 == 0);
      }
    });
  }
  for (int r = 0; r < 2; ++r) {
    threads.emplace_back([&] {
      // Readers keep reading until both writers have finished. They also call SelectedRow and
      // IsVisible so those run against the concurrent writes.
      while (!stop) {
        for (const Text& seen :
             {window.GetCellText(0, 4), window.GetControlText(Control::编辑框_保存)}) {
          if (seen != first && seen != second) ++torn;
        }
        (void)window.SelectedRow();
        (void)window.IsVisible(Control::透明标签3);
      }
    });
  }
  // Threads 0 and 1 are the writers. They are joined before stop is set, so the readers overlap
  // every write.
  threads[0].join();
  threads[1].join();
  stop = true;
  threads[2].join();
  threads[3].join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace qoravel
