// What every window implementation shows the same way: the window's size, the controls' places
// and first captions, the result list's columns and the items of the popup menu. Texts are UTF-8;
// the implementations convert.
#pragma once

#include "ui/window_ops.h"

namespace qoravel {

// The main window's outer size, frame and caption included, without the status bar beneath.
inline constexpr int kWindowWidth = 727;
inline constexpr int kWindowHeight = 311;

// Where each control sits, in client pixels at 96 dots per inch.
struct ControlPlace {
  Control control;
  int left, top, width, height;
};
inline constexpr ControlPlace kControlPlaces[] = {
    {Control::超级列表框1, 5, 5, 707, 227},    {Control::透明标签2, 16, 238, 80, 24},
    {Control::编辑框_保存, 104, 238, 192, 24}, {Control::透明标签1, 340, 238, 90, 24},
    {Control::编辑框_搜索, 427, 238, 168, 24}, {Control::按钮_搜索, 608, 236, 104, 26},
    {Control::透明标签3, 259, 257, 128, 32},
};

struct ControlCaption {
  Control control;
  const char* text;
};
inline constexpr ControlCaption kControlCaptions[] = {
    {Control::透明标签2, "下载保存目录："},
    {Control::透明标签1, "输入歌曲/歌手："},
    {Control::编辑框_搜索, "林沐川"},
    {Control::按钮_搜索, "搜索"},
    {Control::透明标签3, "歌曲下载中，请稍等..."},
};

// The result list: song name, singer, duration, then the addresses of the four qualities.
inline constexpr int kColumnCount = 7;
inline constexpr int kSongNameColumn = 0;
inline constexpr int kSingerColumn = 1;
inline constexpr int kFirstQualityColumn = 3;  // Flac, SQ, HQ, LQ are columns 3 to 6

struct ListColumn {
  const char* title;
  int width;  // pixels
};
inline constexpr ListColumn kListColumns[kColumnCount] = {
    {"歌曲名称", 150},  {"歌手", 100},      {"时间长度", 70},   {"Flac无损音质", 90},
    {"SQ超品音质", 90}, {"HQ高品音质", 90}, {"LQ低品音质", 90},
};

// The first caption of a control, or "" for those that start empty.
inline constexpr const char* CaptionOf(Control control) {
  for (const ControlCaption& caption : kControlCaptions) {
    if (caption.control == control) return caption.text;
  }
  return "";
}

// The place of a control.
inline constexpr ControlPlace PlaceOf(Control control) {
  for (const ControlPlace& place : kControlPlaces) {
    if (place.control == control) return place;
  }
  return {control, 0, 0, 0, 0};
}

// How far each message box open at once sits right of and below the one before it, in pixels at
// 96 dots per inch.
inline constexpr int kBoxCascadeStep = 24;

// The save-folder box's tooltip: the box is read-only, the browser changes it.
inline constexpr char kSaveFolderTip[] = "双击或按回车键更改保存目录";

// The items of 菜单 in their order: positions 1-4 download the quality columns of the selected
// rows, 5 changes the save folder, and 6, after a separator, downloads the best quality each
// selected row has.
inline constexpr const char* kMenuItems[] = {"下载Flac无损音质", "下载SQ超品音质", "下载HQ高品音质",
                                             "下载LQ低品音质",   "更改保存目录",   "最佳音质"};
inline constexpr int kChangeFolderItem = 5;
inline constexpr int kBestQualityItem = 6;
inline constexpr int kMenuItemCount = 6;
// A separator stands before this item.
inline constexpr int kMenuSeparatorBefore = kBestQualityItem;

// The choice of quality the best-quality item makes, in place of a column: Flac, else SQ, else
// HQ, else LQ, for each row.
inline constexpr int kBestQualityChoice = 0;

// The list column a quality item (1-4) downloads.
inline constexpr int QualityColumnOfItem(int position) {
  return kFirstQualityColumn + position - 1;
}

}  // namespace qoravel
