// The Qt window's texts fit their controls, at the desktop's font and with a big one (11 points):
// every caption and column title measured in the font its control draws with, and the status bar
// beneath every control.
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "qt/download_status_bar.h"
#include "qt/song_list_view.h"
#include "testing/qt_test_support.h"
#include "ui/window_layout.h"

namespace qoravel {
namespace {

class WindowFitTest : public testing::WindowFixture {
 protected:
  void ExpectEveryCaptionFits() {
    for (Control control : {Control::透明标签1, Control::透明标签2, Control::透明标签3}) {
      auto* label = qobject_cast<QLabel*>(window_->ControlWidget(control));
      SCOPED_TRACE(label->text().toStdString());
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                label->contentsRect().width());
      EXPECT_LE(label->fontMetrics().height(), label->contentsRect().height());
    }
    auto* button = qobject_cast<QPushButton*>(window_->ControlWidget(Control::按钮_搜索));
    EXPECT_LE(button->sizeHint().width(), button->width());
    QHeaderView* header = window_->findChild<SongListView*>()->horizontalHeader();
    const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin);
    for (int column = 0; column < kColumnCount; ++column) {
      const QString title = QString::fromUtf8(kListColumns[column].title);
      SCOPED_TRACE(kListColumns[column].title);
      EXPECT_LE(header->fontMetrics().horizontalAdvance(title) + margins,
                header->sectionSize(column));
    }
  }
};

TEST_F(WindowFitTest, AtTheDesktopsFontEveryCaptionFits) {
  Show();
  EXPECT_LE(window_->font().pointSizeF(), QApplication::font().pointSizeF());
  ExpectEveryCaptionFits();
}

TEST_F(WindowFitTest, TheStatusBarCoversNoControl) {
  Show();
  const QRect bar = window_->Downloads()->geometry();
  for (const ControlPlace& place : kControlPlaces) {
    SCOPED_TRACE(static_cast<int>(place.control));
    EXPECT_LE(window_->ControlWidget(place.control)->geometry().bottom(), bar.top() - 1);
  }
}

// The desktop's font at 11 points while the window is made, as a user with bigger text has it.
class BigApplicationFont {
 public:
  BigApplicationFont() : saved_(QApplication::font()) {
    QFont big = saved_;
    big.setPointSizeF(11);
    QApplication::setFont(big);
  }
  ~BigApplicationFont() { QApplication::setFont(saved_); }
  BigApplicationFont(const BigApplicationFont&) = delete;
  BigApplicationFont& operator=(const BigApplicationFont&) = delete;

 private:
  QFont saved_;
};

class BigDesktopFontTest : private BigApplicationFont, public WindowFitTest {};

TEST_F(BigDesktopFontTest, ShrinksTheFontUntilEveryCaptionFits) {
  Show();
  EXPECT_LT(window_->font().pointSizeF(), 11);
  EXPECT_GE(window_->font().pointSizeF(), 7);
  ExpectEveryCaptionFits();
  // The status bar's texts too, with two downloads of the widest progress.
  constexpr std::int64_t kWidest = 1024LL * 1024 * 1024 - 100 * 1024;
  ops_->ShowDownloadStatus({1, Utf8ToGbk("林沐川 - 晴天"), kWidest, kWidest, false});
  ops_->ShowDownloadStatus({2, Utf8ToGbk("苏晚晴 - 纸飞机"), kWidest, kWidest, false});
  ASSERT_TRUE(testing::WaitFor([&] { return window_->Downloads()->RunningCount() == 2; }));
  for (auto* label : window_->Downloads()->findChildren<QLabel*>()) {
    if (!label->isVisible()) continue;
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
  }
}

}  // namespace
}  // namespace qoravel
