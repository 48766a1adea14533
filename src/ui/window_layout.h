// What every window implementation shows the same way: the controls' first captions, the result
// list's columns and the items of the popup menu. Texts are UTF-8; the implementations convert.
#pragma once

#include "ui/window_ops.h"

namespace qoravel {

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
inline constexpr int kFirstQualityColumn = 3;  // Flac, SQ, HQ, LQ are columns 3 to 6

struct ListColumn {
  const char* title;
  int width;  // pixels
};
inline constexpr ListColumn kListColumns[kColumnCount] = {
    {"歌曲名称", 150},  {"歌手", 100},      {"时间长度", 70},   {"Flac无损音质", 90},
    {"SQ超品音质", 90}, {"HQ高品音质", 90}, {"LQ低品音质", 90},
};

// The items of 菜单 in their order: positions 1-4 download the quality columns, 5 changes the
// save folder.
inline constexpr const char* kMenuItems[] = {"下载Flac无损音质", "下载SQ超品音质", "下载HQ高品音质",
                                             "下载LQ低品音质", "更改保存目录"};
inline constexpr int kChangeFolderItem = 5;

// The list column a quality item (1-4) downloads.
inline constexpr int QualityColumnOfItem(int position) {
  return kFirstQualityColumn + position - 1;
}

}  // namespace qoravel
