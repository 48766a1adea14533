/*
 * Creates a report list view with a client edge, then inserts each column titled from UTF-8,
 * left-aligned, at its given width; a failed insert destroys the list and returns nullptr.
 */
#include "win32/report_list.h"

#include <commctrl.h>

#include <string>

#include "win32/wide_text.h"

namespace qoravel {

HWND CreateReportList(HWND parent, int id, DWORD style, DWORD extendedStyle,
                      std::span<const ReportColumn> columns) {
  // Created at zero size; the parent places it afterwards.
  HWND list = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", style, 0, 0, 0, 0, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                ::GetModuleHandleW(nullptr), nullptr);
  if (list == nullptr) return nullptr;
  ListView_SetExtendedListViewStyleEx(list, extendedStyle, extendedStyle);
  int index = 0;
  for (const ReportColumn& column : columns) {
    std::wstring title = Utf8ToWide(column.title);
    LVCOLUMNW header{};
    header.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    header.fmt = LVCFMT_LEFT;
    header.cx = column.width;
    // The title buffer lives until the column has been inserted.
    header.pszText = title.data();
    header.iSubItem = index;
    if (::SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&header)) < 0) {
      ::DestroyWindow(list);
      return nullptr;
    }
    ++index;
  }
  return list;
}

}  // namespace qoravel
