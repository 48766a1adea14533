// Filling the Qt window's result list from the search thread, as a search does once its answer
// has arrived: every row and cell a call that the UI thread serves. The report sets it beside
// the same answer filled into the in-memory window.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <thread>

#include "figure_file.h"
#include "music/result_list.h"
#include "qt/main_window.h"
#include "qt/qt_window_ops.h"
#include "qt/song_list_view.h"
#include "song_answer.h"
#include "textcore/codepage.h"

namespace qoravel {
namespace {

constexpr int kRounds = 3;

// Seconds to fill the list from a search thread with an answer of `records` songs.
double FillSeconds(MainWindow& window, QtWindowOps& ops, int records) {
  const Text answer = Utf8ToGbk(bench::SongAnswerUtf8(records));
  AppState state;
  int rows = -1;
  QElapsedTimer timer;
  timer.start();
  std::thread search([&] {
    rows = FillResultList(ops, state, answer);
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  });
  QApplication::exec();
  search.join();
  const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
  if (rows != records || window.List()->rowCount() != records) {
    std::fprintf(stderr, "window_fill_bench: %d of %d rows\n", rows, records);
    return -1;
  }
  return seconds;
}

}  // namespace
}  // namespace qoravel

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qoravel::bench::FigureFile figures(argc, argv);
  QApplication application(argc, argv);
  qoravel::MainWindow window;
  qoravel::QtWindowOps ops(window);
  window.show();
  // The first frame is the start-up bench's business, not this one's.
  QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  QApplication::exec();
  for (int round = 0; round < qoravel::kRounds; ++round) {
    const double seconds = qoravel::FillSeconds(window, ops, qoravel::bench::kAnswerRecords);
    if (seconds < 0) return 1;
    std::printf("  Qt list filled from the search thread, %d rows: %.3f s\n",
                qoravel::bench::kAnswerRecords, seconds);
    figures.Add("window_fill.seconds", seconds);
  }
  return 0;
}
