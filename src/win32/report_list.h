// A report-view list view with titled columns, as the main list and the download list both are.
// UI thread.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <span>

namespace qoravel {

struct ReportColumn {
  const char* title;  // UTF-8
  int width;          // pixels at 96 dots per inch
};

// Creates the list view as a child of `parent` with the given styles (WS_EX_CLIENTEDGE and
// LVS_REPORT among them) and the columns at their widths at 96 dots per inch; nullptr when it
// cannot.
HWND CreateReportList(HWND parent, int id, DWORD style, DWORD extendedStyle,
                      std::span<const ReportColumn> columns);

// The table's columns in the list view's terms; `Column` has a title and a width.
template <typename Column, std::size_t Count>
std::array<ReportColumn, Count> ReportColumnsOf(const Column (&columns)[Count]) {
  std::array<ReportColumn, Count> report{};
  for (std::size_t column = 0; column < Count; ++column)
    report[column] = {columns[column].title, columns[column].width};
  return report;
}

}  // namespace qoravel
