#include "music/song_saver.h"

#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <optional>

#include "http/fetch_answer.h"
#include "http/fetch_url.h"
#include "music/resume_note.h"
#include "music/song_file.h"
#include "system/files.h"
#include "system/partial_file.h"
#include "textcore/byte_size.h"
#include "textcore/codepage.h"

namespace qoravel {

namespace {

// Partial files nobody resumed within a week are taken to be forgotten.
constexpr std::chrono::hours kStalePartialAge{24 * 7};
constexpr long kPartialContent = 206;
constexpr long kRangeNotSatisfiable = 416;

// A strong validator of the answer's content, or "" when it has none, which is all If-Range may
// carry: a strong ETag, else a Last-Modified date at least a second older than the answer's own
// Date (a file changed within the second of its date may change again unseen).
Text StrongValidatorOf(const FetchAnswer& answer) {
  if (!answer.etag.empty() && answer.etag.rfind("W/", 0) != 0) return answer.etag;
  const std::optional<std::int64_t> modified = HttpDateSeconds(answer.lastModified);
  const std::optional<std::int64_t> date = HttpDateSeconds(answer.date);
  if (modified && date && *modified <= *date - 1) return answer.lastModified;
  return {};
}

// Why an attempt turned an answer down.
enum class Refusal {
  kNone,
  kStatus,          // an error page is no song
  kUnusableLength,  // a Content-Length too large to hold
  kPartOnly,        // a 206 to a request for the whole, not holding the whole
  kTooLong,         // more bytes than the content's length
  kMismatch,        // a resume the server cannot continue: start over
  kAlreadyWhole,    // a 416 to a resume of a file that holds every byte
};

// One fetch into the partial file, appending to what it already holds when the server sends the
// rest of the same content, and starting over when it sends the whole.
class Attempt {
 public:
  Attempt(const SaveRequest& request, PartialFile& file, std::optional<ResumeNote> resume)
      : request_(request), file_(file), resume_(std::move(resume)) {
    if (resume_) offset_ = file_.Size();
  }

  FetchResult Run() {
    FetchOptions options;
    options.rangeStart = offset_;
    if (resume_ && offset_ > 0) options.ifRange = resume_->validator;
    options.onAnswer = [this](const FetchAnswer& answer) { return TakeAnswer(answer); };
    options.stopRequested = request_.stopRequested;
    options.proxy = request_.proxy;
    if (request_.progress) {
      options.progress = [this](std::int64_t received, std::int64_t total) {
        request_.progress(offset_ + received, total > 0 ? offset_ + total : -1);
      };
    }
    const FetchSink sink = [this](const char* data, std::size_t size) { return Take(data, size); };
    return FetchUrlTo(request_.address, sink, options);
  }

  Refusal refusal() const { return refusal_; }
  bool writeFailed() const { return writeFailed_; }
  bool resumable() const { return resumable_; }
  long refusedStatus() const { return refusedStatus_; }
  std::int64_t retryAfter() const { return retryAfter_; }
  std::int64_t offset() const { return offset_; }
  std::int64_t total() const { return total_; }

 private:
  bool Refuse(Refusal why) {
    refusal_ = why;
    return false;
  }

  bool TakeAnswer(const FetchAnswer& answer) {
    if (answer.lengthUnusable) return Refuse(Refusal::kUnusableLength);
    if (answer.status == kRangeNotSatisfiable && resume_ && offset_ > 0)
      return TakeNothingLeft(answer);
    if (answer.status < 200 || answer.status >= 300) {
      refusedStatus_ = answer.status;
      retryAfter_ = RetryAfterSeconds(answer).value_or(-1);
      return Refuse(Refusal::kStatus);
    }
    if (answer.status == kPartialContent && offset_ > 0) return TakeRest(answer);
    std::int64_t length = answer.length;
    if (answer.status == kPartialContent) {
      // A 206 to a request for the whole will do only when it holds the whole.
      if (answer.rangeStart != 0 || answer.rangeEnd + 1 != answer.rangeTotal)
        return Refuse(Refusal::kPartOnly);
      length = answer.rangeTotal;
    }
    // The whole content: whatever the file held goes.
    if (offset_ > 0 && !file_.Truncate()) return !(writeFailed_ = true);
    offset_ = 0;
    total_ = length;
    const ResumeNote note{AddressWithoutUserInfo(request_.address), StrongValidatorOf(answer),
                          length};
    resumable_ =
        !note.validator.empty() && note.length > 0 && file_.WriteNote(FormatResumeNote(note));
    if (!resumable_) file_.RemoveNote();
    return true;
  }

  // The rest of the content the file holds the start of, exactly up to its end, or else a
  // start over.
  bool TakeRest(const FetchAnswer& answer) {
    const std::int64_t length = resume_->length;
    const bool fits = answer.rangeStart == offset_ && answer.rangeEnd == length - 1 &&
                      answer.rangeTotal == length &&
                      (answer.length < 0 || answer.length == length - offset_) &&
                      StrongValidatorOf(answer) == resume_->validator;
    if (!fits) return Refuse(Refusal::kMismatch);
    total_ = length;
    resumable_ = true;
    return true;
  }

  // A resume asked for bytes past the end: the file is whole when it holds every byte the note
  // and the server's "bytes */TOTAL" name.
  bool TakeNothingLeft(const FetchAnswer& answer) {
    if (offset_ != resume_->length || answer.rangeTotal != resume_->length)
      return Refuse(Refusal::kMismatch);
    total_ = resume_->length;
    return Refuse(Refusal::kAlreadyWhole);
  }

  bool Take(const char* data, std::size_t size) {
    if (total_ >= 0 && offset_ + written_ + static_cast<std::int64_t>(size) > total_)
      return Refuse(resume_ && offset_ > 0 ? Refusal::kMismatch : Refusal::kTooLong);
    writeFailed_ = !file_.Write(data, size);
    if (!writeFailed_) written_ += static_cast<std::int64_t>(size);
    return !writeFailed_;
  }

  const SaveRequest& request_;
  PartialFile& file_;
  std::optional<ResumeNote> resume_;
  std::int64_t offset_ = 0;
  std::int64_t written_ = 0;
  std::int64_t total_ = -1;
  Refusal refusal_ = Refusal::kNone;
  bool writeFailed_ = false;
  bool resumable_ = false;
  long refusedStatus_ = 0;
  std::int64_t retryAfter_ = -1;
};

Text CutReason(std::int64_t received, std::int64_t total) {
  std::string got = ByteSizeText(received);
  if (total > 0) got += " / " + ByteSizeText(total);
  return Utf8ToGbk("传输中断（已下载 " + got + "）");
}

Text FailureReason(const FetchResult& fetched, const Attempt& attempt) {
  if (attempt.writeFailed()) return "无法写入文件"_gbk;
  switch (attempt.refusal()) {
    case Refusal::kStatus:
      return "HTTP " + std::to_string(attempt.refusedStatus());
    case Refusal::kUnusableLength:
      return "内容长度无效"_gbk;
    case Refusal::kPartOnly:
    case Refusal::kMismatch:
      return "服务器只发送了部分内容"_gbk;
    case Refusal::kTooLong:
      return "内容长度不符"_gbk;
    case Refusal::kNone:
    case Refusal::kAlreadyWhole:
      break;
  }
  const std::int64_t held = attempt.offset() + fetched.bytes;
  const std::int64_t total = attempt.total() > 0 ? attempt.total() : -1;
  switch (fetched.failure) {
    case FetchFailure::kNone:
      // The connection ended as if whole, short of the content's length.
      return held > 0 ? CutReason(held, total) : "服务器没有发送任何内容"_gbk;
    case FetchFailure::kBadAddress:
      return "地址无效"_gbk;
    case FetchFailure::kUnresolved:
      return "找不到服务器"_gbk;
    case FetchFailure::kRefused:
      return "连接被拒绝"_gbk;
    case FetchFailure::kTimedOut:
      return "超时"_gbk;
    case FetchFailure::kCut:
      return CutReason(held, total);
    case FetchFailure::kStopped:
      return "已停止"_gbk;
    case FetchFailure::kTooManyRedirects:
      return "重定向次数过多"_gbk;
    case FetchFailure::kInsecureRedirect:
      return "拒绝从 https 重定向到 http"_gbk;
    case FetchFailure::kNotHttp:
      return "服务器的回答不是 HTTP"_gbk;
    case FetchFailure::kOther:
      break;
  }
  return "网络错误"_gbk;
}

// Whether trying again later may succeed: the server or the network, not the song or the disk.
bool MayPass(const FetchResult& fetched, const Attempt& attempt) {
  if (attempt.writeFailed()) return false;
  if (attempt.refusal() == Refusal::kStatus) {
    return attempt.refusedStatus() == 429 || attempt.refusedStatus() >= 500;
  }
  if (attempt.refusal() != Refusal::kNone) return false;
  return fetched.failure == FetchFailure::kRefused || fetched.failure == FetchFailure::kCut ||
         fetched.failure == FetchFailure::kTimedOut || fetched.failure == FetchFailure::kNone;
}

SaveResult Fail(Text reason) {
  SaveResult result;
  result.reason = std::move(reason);
  return result;
}

// The downloads of this process that run now, by their partial file's key (one address under
// one name), each with the result the others that join it will take.
class RunningSaves {
 public:
  // The first download's result to wait for, or nothing when this one is the first.
  std::optional<std::shared_future<SaveResult>> Join(const Text& key,
                                                     std::promise<SaveResult>& mine) {
    std::lock_guard lock(mutex_);
    const auto [running, first] = saves_.try_emplace(key, mine.get_future().share());
    if (first) return std::nullopt;
    return running->second;
  }

  void Finish(const Text& key, std::promise<SaveResult>& mine, const SaveResult& result) {
    std::lock_guard lock(mutex_);
    mine.set_value(result);
    saves_.erase(key);
  }

  static RunningSaves& Instance() {
    static RunningSaves* saves = new RunningSaves;  // workers may still run while the process ends
    return *saves;
  }

 private:
  std::mutex mutex_;
  std::map<Text, std::shared_future<SaveResult>> saves_;
};

// How often a download that waits for another of the same song asks whether to stop.
constexpr std::chrono::milliseconds kJoinedStopCheck{50};

// Waits for the first download of the same song; its result when it saved the song, nothing
// when it did not (this download then tries on its own) or when this one is asked to stop.
std::optional<SaveResult> WaitForFirst(const std::shared_future<SaveResult>& first,
                                       const SaveRequest& request, bool& stopped) {
  while (first.wait_for(kJoinedStopCheck) != std::future_status::ready) {
    if (request.stopRequested && request.stopRequested()) {
      stopped = true;
      return std::nullopt;
    }
  }
  if (!first.get().saved) return std::nullopt;
  return first.get();
}

SaveResult SaveSongAlone(const SaveRequest& request, const Text& key);

Text KeyOf(const SaveRequest& request) {
  return PartialFileKey(request.address,
                        request.saveFolder + "/" + SongFileStem(request.singer, request.songName));
}

}  // namespace

struct SaveClaim::State {
  Text key;
  std::promise<SaveResult> mine;
  std::optional<std::shared_future<SaveResult>> first;  // the download this one joins
  bool finished = false;
};

SaveClaim::SaveClaim(std::unique_ptr<State> state) : state_(std::move(state)) {}
SaveClaim::SaveClaim(SaveClaim&&) noexcept = default;
SaveClaim& SaveClaim::operator=(SaveClaim&&) noexcept = default;

SaveClaim::~SaveClaim() {
  // A first claim that never saved (its worker did not start) lets the ones that joined it try.
  if (state_ && !state_->first && !state_->finished) {
    RunningSaves::Instance().Finish(state_->key, state_->mine, Fail("已停止"_gbk));
  }
}

SaveClaim ClaimSave(const SaveRequest& request) {
  auto state = std::make_unique<SaveClaim::State>();
  state->key = KeyOf(request);
  state->first = RunningSaves::Instance().Join(state->key, state->mine);
  return SaveClaim(std::move(state));
}

SaveResult SaveSong(const SaveRequest& request, SaveClaim claim) {
  for (;;) {
    SaveClaim::State& state = *claim.state_;
    if (!state.first) {
      const SaveResult result = SaveSongAlone(request, state.key);
      RunningSaves::Instance().Finish(state.key, state.mine, result);
      state.finished = true;
      return result;
    }
    bool stopped = false;
    if (std::optional<SaveResult> joined = WaitForFirst(*state.first, request, stopped)) {
      return *joined;
    }
    if (stopped) {
      SaveResult result = Fail("已停止"_gbk);
      result.stopped = true;
      return result;
    }
    // The first did not save the song: this download tries on its own, after any other.
    claim = ClaimSave(request);
  }
}

SaveResult SaveSong(const SaveRequest& request) { return SaveSong(request, ClaimSave(request)); }

namespace {

SaveResult SaveSongAlone(const SaveRequest& request, const Text& key) {
  if (!FolderExists(request.saveFolder)) return Fail("保存目录不存在"_gbk);
  RemoveStalePartialFiles(request.saveFolder, kStalePartialAge);
  PartialFile file;
  switch (file.Open(request.saveFolder, key)) {
    case PartialOpen::kOpened:
      break;
    case PartialOpen::kNoFolder:
      return Fail("保存目录不存在"_gbk);
    case PartialOpen::kUnwritable:
      return Fail("无法写入文件"_gbk);
  }
  std::optional<ResumeNote> resume = ParseResumeNote(file.ReadNote());
  if (resume && resume->address != AddressWithoutUserInfo(request.address)) resume.reset();
  if (resume && file.Size() > resume->length) resume.reset();
  if (!resume && (file.Size() > 0 && !file.Truncate())) return Fail("无法写入文件"_gbk);

  std::optional<Attempt> tried(std::in_place, request, file, resume);
  FetchResult fetched = tried->Run();
  if (tried->refusal() == Refusal::kMismatch) {
    // The server no longer has what the file holds the start of: all of it comes again.
    if (!file.Truncate()) return Fail("无法写入文件"_gbk);
    file.RemoveNote();
    tried.emplace(request, file, std::nullopt);
    fetched = tried->Run();
  }
  const Attempt& attempt = *tried;
  const std::int64_t held = attempt.offset() + fetched.bytes;
  const bool fetchedWhole = fetched.complete && attempt.refusal() == Refusal::kNone && held > 0 &&
                            (attempt.total() < 0 || held == attempt.total());
  if (!fetchedWhole && attempt.refusal() != Refusal::kAlreadyWhole) {
    SaveResult result = Fail(FailureReason(fetched, attempt));
    result.mayPass = MayPass(fetched, attempt);
    result.retryAfterSeconds = attempt.retryAfter();
    result.stopped = fetched.failure == FetchFailure::kStopped && !attempt.writeFailed() &&
                     attempt.refusal() == Refusal::kNone;
    const bool interrupted = result.stopped || fetched.failure == FetchFailure::kCut ||
                             fetched.failure == FetchFailure::kTimedOut ||
                             (fetched.failure == FetchFailure::kNone && held < attempt.total());
    result.kept =
        interrupted && attempt.refusal() == Refusal::kNone && attempt.resumable() && held > 0;
    if (result.kept) file.Keep();
    return result;
  }
  // Never over another recording: the same bytes are the song already, other bytes under its
  // name leave it there and the song takes "歌名 (2)", "(3)", ...
  const Text extension = AudioExtension(file.ReadStart(kAudioSignatureBytes));
  const PartialFile::Committed committed = file.Commit([&request, &extension](int number) {
    const Text songName = number == 1
                              ? request.songName
                              : TextConcat(request.songName, " (", std::to_string(number), ")");
    return SongFileName(request.saveFolder, request.singer, songName, extension);
  });
  if (!committed.ok) return Fail("无法写入文件"_gbk);
  SaveResult result;
  result.saved = true;
  result.skipped = committed.same;
  result.savedPath = committed.path;
  return result;
}

}  // namespace
}  // namespace qoravel
