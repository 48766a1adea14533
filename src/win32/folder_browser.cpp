/*
 * Shows the shell's file-open dialog in folder-picking mode and turns its choice into a Text path.
 * BrowseForFolder creates the dialog, sets its options and title, and opens it at the start folder
 * through OpenAt. It then shows the dialog and reads the chosen path through ChosenPath, trimming
 * a trailing backslash and rejecting a path that does not survive a round trip through Text. Each
 * COM object and shell string is released by the deleters below when its owner leaves scope, early
 * returns included.
 */
#include "win32/folder_browser.h"

#include <shobjidl.h>

#include <memory>

#include "textcore/codepage.h"
#include "win32/wide_text.h"

namespace qoravel {
namespace {

struct ComReleaser {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <typename Interface>
using ComPointer = std::unique_ptr<Interface, ComReleaser>;

struct TaskMemoryFreer {
  void operator()(wchar_t* text) const { ::CoTaskMemFree(text); }
};

void OpenAt(IFileDialog& dialog, const std::wstring& folder) {
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  // A start folder that is empty, missing or a file leaves the dialog at its own default location.
  if (folder.empty() || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return;
  IShellItem* item = nullptr;
  if (FAILED(::SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_PPV_ARGS(&item)))) return;
  ComPointer<IShellItem> owned(item);
  dialog.SetFolder(item);
}

std::wstring ChosenPath(IFileDialog& dialog) {
  IShellItem* item = nullptr;
  if (FAILED(dialog.GetResult(&item))) return {};
  ComPointer<IShellItem> owned(item);
  wchar_t* path = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) return {};
  std::unique_ptr<wchar_t, TaskMemoryFreer> ownedPath(path);
  return path;
}

}  // namespace

Text BrowseForFolder(HWND owner, const Text& prompt, const Text& startFolder) {
  IFileDialog* created = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&created))))
    return {};
  ComPointer<IFileDialog> dialog(created);
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // The caller's existing options are kept and the folder-only, file-system-only and must-exist
  // flags are added on top.
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  dialog->SetTitle(ToWide(prompt).c_str());
  OpenAt(*dialog, ToWide(startFolder));
  if (FAILED(dialog->Show(owner))) return {};  // cancelled
  std::wstring path = ChosenPath(*dialog);
  // Some shells end every folder with a backslash; only a drive root ("C:\") keeps it.
  if (path.size() > 3 && path.back() == L'\\') path.pop_back();
  const Text folder = FromWide(path);
  // A folder whose name code page 936 cannot hold counts as no choice.
  return ToWide(folder) == path ? folder : Text();
}

}  // namespace qoravel
