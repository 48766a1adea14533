// What the download list window shows the same way in every window set: its caption and size,
// its columns, its buttons and the keys that act on it, and one line as the window draws it.
// Texts are UTF-8 in the tables, code page 936 in the lines.
#pragma once

#include <array>
#include <vector>

#include "textcore/text.h"

namespace qoravel {

inline constexpr char kDownloadListTitle[] = "下载列表";

// The list window's client size at 96 dots per inch.
inline constexpr int kListClientWidth = 700;
inline constexpr int kListClientHeight = 380;

// Song, singer, quality, size, progress, speed, state.
inline constexpr int kDownloadListColumnCount = 7;
struct DownloadListColumn {
  const char* title;
  int width;  // pixels at 96 dots per inch
};
inline constexpr DownloadListColumn kDownloadListColumns[kDownloadListColumnCount] = {
    {"歌曲", 150}, {"歌手", 100}, {"音质", 48},  {"大小", 76},
    {"进度", 48},  {"速度", 90},  {"状态", 170},
};

// What a button or a key does. The first five act on the selected lines, the rest on the whole
// list.
enum class ListAction {
  kPause,
  kResume,
  kRetry,
  kCancel,
  kOpenFolder,
  kPauseAll,
  kResumeAll,
  kClearFinished,
};
inline constexpr int kListActionCount = 8;
inline constexpr int kFirstWholeListAction = static_cast<int>(ListAction::kPauseAll);

// The buttons in their order under the list, each with the letter that presses it with Alt.
struct ListButtonSpec {
  ListAction action;
  const char* caption;  // "&" marks the Alt letter
};
inline constexpr ListButtonSpec kListButtons[kListActionCount] = {
    {ListAction::kPause, "暂停(&P)"},
    {ListAction::kResume, "继续(&R)"},
    {ListAction::kRetry, "重试(&T)"},
    {ListAction::kCancel, "取消(&C)"},
    {ListAction::kOpenFolder, "打开文件夹(&O)"},
    {ListAction::kPauseAll, "全部暂停(&A)"},
    {ListAction::kResumeAll, "全部继续(&U)"},
    {ListAction::kClearFinished, "清除已完成(&L)"},
};

// Where the list and the buttons sit, in client pixels at 96 dots per inch: the list above, the
// buttons in one row beneath it.
struct ListPlace {
  int left, top, width, height;
};
inline constexpr ListPlace kListViewPlace = {6, 6, 688, 330};
inline constexpr int kListButtonTop = 344;
inline constexpr int kListButtonWidth = 82;
inline constexpr int kListButtonHeight = 28;
inline constexpr int kListButtonGap = 4;
inline constexpr ListPlace ListButtonPlace(int index) {
  return {kListViewPlace.left + index * (kListButtonWidth + kListButtonGap), kListButtonTop,
          kListButtonWidth, kListButtonHeight};
}

// The keys the list itself answers (the buttons' Alt letters aside).
enum class ListKey {
  kSpace,   // pauses the selected lines, or resumes them when none can pause
  kDelete,  // cancels them
  kReturn,  // opens the folder of the first
  kEscape,  // hides the window
};

// Which actions a line allows, as bits (1 << ListAction).
using ListActions = unsigned;
inline constexpr ListActions ActionBit(ListAction action) {
  return 1U << static_cast<unsigned>(action);
}

// One download as the list shows it.
struct DownloadListLine {
  int id = 0;
  std::array<Text, kDownloadListColumnCount> cells{};
  ListActions actions = 0;  // of the per-line actions; kClearFinished: the line has ended
  bool live = false;        // waiting or running: closing the window asks first
  Text folder{};            // what 打开文件夹 opens
};

// Which buttons can be pressed, in the order of kListButtons.
using ListButtonsEnabled = std::array<bool, kListActionCount>;

}  // namespace qoravel
