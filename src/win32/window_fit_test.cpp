// The Win32 window's texts fit their controls at the screen's density and with a big desktop
// font: every caption, column title and status bar part is measured with the font its control
// draws in. Run at 96 dots per inch with the other suites and again in a prefix at 144
// (QORAVEL_EXPECT_DPI=144, scripts/windows-tests).
#include <cstdlib>
#include <string>

#include "textcore/codepage.h"
#include "ui/window_layout.h"
#include "win32/wide_text.h"
#include "win32/window_test_support.h"

namespace qoravel {
namespace {

Text operator""_gbk(const char* utf8, std::size_t) { return Utf8ToGbk(utf8); }

HFONT FontOf(HWND control) {
  return reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
}

SIZE ExtentIn(HWND control, const std::wstring& text) {
  SIZE size{};
  const HDC context = ::GetDC(control);
  const HGDIOBJ previous = ::SelectObject(context, FontOf(control));
  ::GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &size);
  ::SelectObject(context, previous);
  ::ReleaseDC(control, context);
  return size;
}

int ClientWidth(HWND control) {
  RECT client{};
  ::GetClientRect(control, &client);
  return client.right;
}

// The GUI font's height in pixels at 96 dots per inch: the stock font is sized for the system's.
int GuiFontHeightAt96() {
  LOGFONTW gui{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
  const HDC screen = ::GetDC(nullptr);
  const int systemDpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  return ::MulDiv(std::abs(gui.lfHeight), 96, systemDpi);
}

class WindowFitTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    const HDC screen = ::GetDC(nullptr);
    dpi_ = ::GetDeviceCaps(screen, LOGPIXELSY);  // the window's too: it opens on that screen
    ::ReleaseDC(nullptr, screen);
    if (const char* expected = std::getenv("QORAVEL_EXPECT_DPI")) {
      ASSERT_EQ(dpi_, std::atoi(expected)) << "the prefix's screen density";
    }
  }

  // Places a control's rectangle in the window's client coordinates.
  RECT InClient(HWND control) const {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }

  // Every caption whole in its control, every title in its column, every status bar part's text
  // in its part, with two downloads running, one of a long name and the widest progress.
  void ExpectEveryTextFits() {
    struct Caption {
      Control control;
      int inset;  // what the control draws around its text
    };
    for (const Caption& caption :
         {Caption{Control::透明标签1, 0}, Caption{Control::透明标签2, 0},
          Caption{Control::透明标签3, 0}, Caption{Control::按钮_搜索, 4}}) {
      HWND control = ControlHandle(caption.control);
      const std::wstring text = WindowText(control);
      SCOPED_TRACE(FromWide(text));
      EXPECT_LE(ExtentIn(control, text).cx + caption.inset, ClientWidth(control));
    }
    HWND header = ListView_GetHeader(List());
    for (int column = 0; column < kColumnCount; ++column) {
      const std::wstring title = Utf8ToWide(kListColumns[column].title);
      SCOPED_TRACE(FromWide(title));
      RECT item{};
      Header_GetItemRect(header, column, &item);
      EXPECT_LE(ExtentIn(header, title).cx + 12, item.right - item.left);
    }

    const Text longName = "林沐川 - 一首名字很长很长很长很长很长很长很长很长的歌"_gbk;
    ops_->ShowDownloadStatus({1, longName, 1024 * 1024, 4 * 1024 * 1024, false});
    constexpr std::int64_t kWidest = 1024LL * 1024 * 1024 - 100 * 1024;
    ops_->ShowDownloadStatus({2, "苏晚晴 - 纸飞机"_gbk, kWidest, kWidest, false});
    ASSERT_TRUE(Pump([&] { return window_->Downloads().RunningCount() == 2; }));
    HWND bar = window_->Downloads().Handle();
    const int parts = static_cast<int>(::SendMessageW(bar, SB_GETPARTS, 0, 0));
    ASSERT_EQ(parts, 7) << "three for each download, then the count";
    for (int part = 0; part < parts; ++part) {
      wchar_t text[256] = {};
      ::SendMessageW(bar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text));
      SCOPED_TRACE(FromWide(text));
      RECT rect{};
      ::SendMessageW(bar, SB_GETRECT, part, reinterpret_cast<LPARAM>(&rect));
      if (part == parts - 1) rect.right = ClientWidth(bar);  // the last part reaches the end
      EXPECT_LE(ExtentIn(bar, text).cx + 4, rect.right - rect.left) << "part " << part;
    }
    wchar_t first[256] = {};
    ::SendMessageW(bar, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(first));
    const std::wstring shown = first;
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.back(), L'…') << "cut with an ellipsis";
    EXPECT_EQ(ToWide(longName).rfind(shown.substr(0, shown.size() - 1), 0), 0u)
        << "whole characters from the start";
    wchar_t tip[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = bar;
    tool.uId = 1;
    tool.lpszText = tip;
    ::SendMessageW(window_->Downloads().NameTips(), TTM_GETTEXTW, std::size(tip),
                   reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(tip, ToWide(longName)) << "the whole name in the part's tip";
    wchar_t progress[256] = {};
    ::SendMessageW(bar, SB_GETTEXTW, 5, reinterpret_cast<LPARAM>(progress));
    EXPECT_STREQ(progress, L"1023.9 MiB / 1023.9 MiB  100%");
  }

  int dpi_ = 96;
};

TEST_F(WindowFitTest, TheFontIsTheDesktopsScaledOnceForTheScreen) {
  LOGFONTW font{};
  ::GetObjectW(window_->Font(), sizeof(font), &font);
  LOGFONTW gui{};
  ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
  EXPECT_STREQ(font.lfFaceName, gui.lfFaceName);
  // At most the GUI font's size at 96 dots per inch times the screen's scale (1.5 at 144, not
  // 2.25), and shrunk by no more than a point or so to fit.
  const int once = ::MulDiv(GuiFontHeightAt96(), dpi_, 96);
  EXPECT_LE(std::abs(font.lfHeight), once);
  EXPECT_GE(std::abs(font.lfHeight), once * 8 / 10);
  for (HWND control : {ControlHandle(Control::透明标签1), ControlHandle(Control::按钮_搜索), List(),
                       window_->Downloads().Handle()})
    EXPECT_EQ(FontOf(control), window_->Font());
}

TEST_F(WindowFitTest, EveryTextFitsItsControl) { ExpectEveryTextFits(); }

TEST_F(WindowFitTest, TheStatusBarCoversNoControl) {
  RECT bar{};
  ::GetWindowRect(window_->Downloads().Handle(), &bar);
  ::MapWindowPoints(nullptr, Window(), reinterpret_cast<POINT*>(&bar), 2);
  RECT client{};
  ::GetClientRect(Window(), &client);
  EXPECT_EQ(bar.bottom, client.bottom);
  for (const ControlPlace& place : kControlPlaces) {
    SCOPED_TRACE(static_cast<int>(place.control));
    EXPECT_LE(InClient(ControlHandle(place.control)).bottom, bar.top);
  }
  EXPECT_EQ(InClient(ControlHandle(Control::透明标签3)).bottom, ::MulDiv(257 + 32, dpi_, 96))
      << "the notice keeps its place and size";
}

// The user's text made bigger: the message font at 11 points.
class BigDesktopFontTest : public WindowFitTest {
 protected:
  void SetUp() override {
    saved_.cbSize = sizeof(saved_);
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(saved_), &saved_, 0));
    NONCLIENTMETRICSW big = saved_;
    const HDC screen = ::GetDC(nullptr);
    big.lfMessageFont.lfHeight = -::MulDiv(11, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    ASSERT_TRUE(::SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(big), &big, 0));
    changed_ = true;
    WindowFitTest::SetUp();
  }
  void TearDown() override {
    WindowFitTest::TearDown();
    if (changed_) ::SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(saved_), &saved_, 0);
  }

  NONCLIENTMETRICSW saved_{};
  bool changed_ = false;
};

TEST_F(BigDesktopFontTest, ShrinksTheFontUntilEveryTextFits) {
  LOGFONTW font{};
  ::GetObjectW(window_->Font(), sizeof(font), &font);
  EXPECT_LT(std::abs(font.lfHeight), ::MulDiv(11, dpi_, 72)) << "smaller than the desktop's";
  EXPECT_GE(std::abs(font.lfHeight), ::MulDiv(GuiFontHeightAt96(), dpi_, 96) * 8 / 10);
  ExpectEveryTextFits();
}

}  // namespace
}  // namespace qoravel
