/*
 * Turns the menu's quality choice into queued downloads, and the queue's updates into window
 * calls. Start reads the selected rows: one row goes straight to Queue, and several go through
 * StartBatch, which opens a batch that counts its rows. Queue stores the new row's details in
 * adding_ before calling Add, because the queue's first update for that id comes inside Add, and
 * Take uses adding_ to create the list line and tie it to its batch. Take throttles progress and
 * passes each end to Ended, which either shows a single row's box or counts the end in CountEnd;
 * CountEnd shows one summary once every song of the batch has ended. mutex_ guards all of this
 * shared state.
 */
#include "music/window_downloads.h"

#include "music/proxy_setting.h"
#include "music/quality_choice.h"
#include "textcore/codepage.h"
#include "ui/window_layout.h"

namespace qoravel {
namespace {

using Clock = std::chrono::steady_clock;

// Progress reaches the window at most this often per download: it redraws no faster.
constexpr std::chrono::milliseconds kProgressInterval{100};

// These four states are what Take treats as a download's end; any other state is not an end.
bool HasEnded(QueueState state) {
  return state == QueueState::kDone || state == QueueState::kSkipped ||
         state == QueueState::kFailed || state == QueueState::kCancelled;
}

}  // namespace

WindowDownloads::WindowDownloads(QueuePacing pacing) {
  // The queue calls Take for every update, on its own threads, so queue_ is declared last: it is
  // built after, and destroyed before, everything Take touches.
  queue_ =
      std::make_unique<DownloadQueue>([this](const QueueUpdate& update) { Take(update); }, pacing);
}

WindowDownloads::~WindowDownloads() { Stop(); }

void WindowDownloads::Stop() {
  {
    std::lock_guard lock(mutex_);
    // This is cleared before the queue goes, so that any update raised while the queue shuts down
    // finds window_ null in Take and reaches no window.
    window_ = nullptr;
  }
  // Once queue_ is null, Start and Act return at once, and the destructor's second Stop only
  // resets an empty pointer.
  queue_.reset();
}

void WindowDownloads::Start(WindowOps& window, AppState& state, int choice) {
  if (!queue_) return;
  {
    std::lock_guard lock(mutex_);
    // The window is set before any Add, because Take drops every update while window_ is null.
    window_ = &window;
  }
  const std::vector<int> rows = window.SelectedRows();
  if (rows.size() > 1) {
    StartBatch(window, state, rows, choice);
    return;
  }
  // With no selection the row is -1; an empty address from it ends in the message box below.
  const int row = rows.empty() ? -1 : rows.front();
  auto cell = [&window, row](int column) { return window.GetCellText(row, column); };
  // A negative column means the choice has no address in this row, which is treated like an empty
  // cell.
  const int column = ChosenColumn(choice, cell);
  state.chosenUrl = column < 0 ? Text() : cell(column);
  if (state.chosenUrl.empty()) {
    window.ShowMessage("暂无此音质资源"_gbk, kIconInformation);
    return;
  }
  // Batch 0 marks a single row, so Ended shows this download its own outcome box.
  Queue({state.chosenUrl, state.saveFolder, cell(kSingerColumn), cell(kSongNameColumn)}, column, 0);
}

void WindowDownloads::StartBatch(WindowOps& window, AppState& state, const std::vector<int>& rows,
                                 int choice) {
  int batch = 0;
  {
    std::lock_guard lock(mutex_);
    // Batch numbers start at 1, because 0 means a single row. songs counts every selected row,
    // including rows without an address, since Unqueued also ends its line through CountEnd; the
    // summary therefore cannot appear before the last row has been queued.
    batch = nextBatch_++;
    batches_[batch].songs = static_cast<int>(rows.size());
  }
  for (const int row : rows) {
    auto cell = [&window, row](int column) { return window.GetCellText(row, column); };
    const int column = ChosenColumn(choice, cell);
    const Text address = column < 0 ? Text() : cell(column);
    if (address.empty()) {
      Unqueued(batch, column, cell(kSingerColumn), cell(kSongNameColumn), state.saveFolder);
      continue;
    }
    // After the loop, chosenUrl holds the address of the last queued row.
    state.chosenUrl = address;
    Queue({address, state.saveFolder, cell(kSingerColumn), cell(kSongNameColumn)}, column, batch);
  }
  std::lock_guard lock(mutex_);
  // The list opens once, after every row is in, and this is done under mutex_ because ShowLines
  // reads window_ and list_.
  ShowLines(true);
}

// A row without the quality: a failed line of its own, which never reaches the queue.
void WindowDownloads::Unqueued(int batch, int column, const Text& singer, const Text& songName,
                               const Text& folder) {
  std::lock_guard lock(mutex_);
  // Unqueued ids count down from -1, so they never meet a queue id, and Act skips them because
  // they are negative.
  const int id = nextUnqueued_--;
  list_.Added(id, column, singer, songName, folder);
  list_.Take({.id = id,
              .state = QueueState::kFailed,
              .song = TextConcat(singer, " - ", songName),
              .reason = "暂无此音质资源"_gbk},
             Clock::now());
  CountEnd(batch, QueueState::kFailed);
}

// Never under mutex_: the queue reports the new download at once, and its lock comes first.
void WindowDownloads::Queue(SaveRequest request, int column, int batch) {
  {
    std::lock_guard lock(mutex_);
    // adding_ is set and released before Add, because Add runs Take under the queue's lock and
    // Take then takes mutex_; holding mutex_ across Add would take the two locks in the opposite
    // order.
    adding_ = Adding{batch, column, request.singer, request.songName, request.saveFolder};
  }
  request.proxy = DownloadProxy();
  queue_->Add(std::move(request));
  std::lock_guard lock(mutex_);
  // After Add returns, an update with an unseen id gets a Track but no list line.
  adding_.reset();
}

void WindowDownloads::Take(const QueueUpdate& update) {
  std::lock_guard lock(mutex_);
  if (window_ == nullptr) return;
  auto [found, isNew] = tracks_.try_emplace(update.id);
  Track& track = found->second;
  if (isNew && adding_) {
    track.batch = adding_->batch;
    list_.Added(update.id, adding_->column, adding_->singer, adding_->songName, adding_->folder);
  }
  const Clock::time_point now = Clock::now();
  list_.Take(update, now);
  const bool running = update.state == QueueState::kRunning;
  // List lines are updated with every update, but status is throttled. For example, running
  // updates at 0, 40 and 120 ms show status at 0 and 120 ms only.
  if (running && track.running && now - track.shown < kProgressInterval) return;
  // Status is also sent for the first update after running stops, with its last flag set, so the
  // bar can drop that download.
  if (running || track.running) {
    window_->ShowDownloadStatus({update.id, update.song, update.received, update.total, !running});
  }
  track.running = running;
  track.shown = now;
  if (HasEnded(update.state)) Ended(update, track);
  ShowLines(false);
}

void WindowDownloads::Ended(const QueueUpdate& update, Track& track) {
  if (track.batch != 0) {
    // Only a track's first end counts, so a download that is retried and ends again is not counted
    // twice in its batch.
    if (!track.counted) CountEnd(track.batch, update.state);
    track.counted = true;
    return;
  }
  // A cancelled single row gets no box; a skipped one counts as saved.
  if (update.state == QueueState::kCancelled) return;
  const bool saved = update.state != QueueState::kFailed;
  window_->ShowDownloadOutcome(saved ? "下载成功"_gbk : "下载失败"_gbk, kIconInformation,
                               {update.song, update.savedPath, update.reason});
}

void WindowDownloads::CountEnd(int batch, QueueState state) {
  auto found = batches_.find(batch);
  // A batch that was already summarised and erased ignores any later end.
  if (found == batches_.end()) return;
  Batch& counts = found->second;
  counts.totals.saved += state == QueueState::kDone;
  counts.totals.skipped += state == QueueState::kSkipped;
  counts.totals.failed += state == QueueState::kFailed;
  // For example, 4 rows with one unqueued give ended 1 at once, and the third queued end brings
  // ended to 4, which shows the summary.
  if (++counts.ended < counts.songs) return;
  if (window_ != nullptr)
    window_->ShowDownloadOutcome(BatchSummary(counts.totals), kIconInformation, {});
  batches_.erase(found);
}

void WindowDownloads::ShowLines(bool open) {
  // Every caller holds mutex_.
  if (window_ != nullptr) window_->ShowDownloadLines(WindowLines(list_), open);
}

void WindowDownloads::Act(ListAction action, const std::vector<int>& ids) {
  if (!queue_) return;
  for (const int id : ids) {
    if (id < 0) continue;  // never queued
    switch (action) {
      case ListAction::kPause:
        queue_->Pause(id);
        break;
      case ListAction::kResume:
        queue_->Resume(id);
        break;
      case ListAction::kRetry:
        queue_->Retry(id);
        break;
      case ListAction::kCancel:
        queue_->Cancel(id);
        break;
      // The all-lines actions fall through here and are handled after the loop, whatever ids
      // holds.
      default:
        break;
    }
  }
  if (action == ListAction::kPauseAll) queue_->PauseAll();
  if (action == ListAction::kResumeAll) queue_->ResumeAll();
  if (action == ListAction::kClearFinished) {
    // Clearing changes list_, so it is done under mutex_, as Take is.
    std::lock_guard lock(mutex_);
    list_.ClearFinished();
    ShowLines(false);
  }
}

}  // namespace qoravel
