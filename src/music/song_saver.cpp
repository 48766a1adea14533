#include "music/song_saver.h"

#include <chrono>
#include <optional>

#include "http/fetch_url.h"
#include "music/resume_note.h"
#include "music/song_file.h"
#include "textcore/byte_size.h"
#include "textcore/codepage.h"
#include "ui/files.h"

namespace qoravel {

namespace {

// Partial files nobody resumed within a week are taken to be forgotten.
constexpr std::chrono::hours kStalePartialAge{24 * 7};
constexpr long kPartialContent = 206;

// A strong ETag when the answer has one, else its Last-Modified date: what If-Range accepts.
Text ValidatorOf(const FetchAnswer& answer) {
  if (!answer.etag.empty() && answer.etag.rfind("W/", 0) != 0) return answer.etag;
  return answer.lastModified;
}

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
    if (request_.progress) {
      options.progress = [this](std::int64_t received, std::int64_t total) {
        request_.progress(offset_ + received, total > 0 ? offset_ + total : -1);
      };
    }
    const FetchSink sink = [this](const char* data, std::size_t size) {
      writeFailed_ = !file_.Write(data, size);
      return !writeFailed_;
    };
    return FetchUrlTo(request_.address, sink, options);
  }

  bool mismatched() const { return mismatched_; }
  bool writeFailed() const { return writeFailed_; }
  bool resumable() const { return resumable_; }
  long refusedStatus() const { return refusedStatus_; }
  std::int64_t offset() const { return offset_; }
  std::int64_t total() const { return total_; }

 private:
  bool TakeAnswer(const FetchAnswer& answer) {
    if (answer.status < 200 || answer.status >= 300) {
      refusedStatus_ = answer.status;
      return false;  // an error page is no song
    }
    if (answer.status == kPartialContent) return TakeRest(answer);
    // The whole content: whatever the file held goes.
    if (offset_ > 0 && !file_.Truncate()) return !(writeFailed_ = true);
    offset_ = 0;
    total_ = answer.length;
    const ResumeNote note{request_.address, ValidatorOf(answer), answer.length};
    resumable_ =
        !note.validator.empty() && note.length > 0 && file_.WriteNote(FormatResumeNote(note));
    if (!resumable_) file_.RemoveNote();
    return true;
  }

  // The rest of the content the file holds the start of, or else a start over.
  bool TakeRest(const FetchAnswer& answer) {
    const bool fits = resume_ && offset_ > 0 && answer.rangeStart == offset_ &&
                      answer.rangeTotal == resume_->length &&
                      ValidatorOf(answer) == resume_->validator;
    if (!fits) {
      mismatched_ = true;
      return false;
    }
    total_ = resume_->length;
    resumable_ = true;
    return true;
  }

  const SaveRequest& request_;
  PartialFile& file_;
  std::optional<ResumeNote> resume_;
  std::int64_t offset_ = 0;
  std::int64_t total_ = -1;
  bool mismatched_ = false;
  bool writeFailed_ = false;
  bool resumable_ = false;
  long refusedStatus_ = 0;
};

Text CutReason(std::int64_t received, std::int64_t total) {
  std::string got = ByteSizeText(received);
  if (total > 0) got += " / " + ByteSizeText(total);
  return Utf8ToGbk("传输中断（已下载 " + got + "）");
}

Text FailureReason(const FetchResult& fetched, const Attempt& attempt) {
  if (attempt.writeFailed()) return "无法写入文件"_gbk;
  if (attempt.refusedStatus() != 0) return "HTTP " + std::to_string(attempt.refusedStatus());
  switch (fetched.failure) {
    case FetchFailure::kNone:
      return "服务器没有发送任何内容"_gbk;
    case FetchFailure::kBadAddress:
      return "地址无效"_gbk;
    case FetchFailure::kUnresolved:
      return "找不到服务器"_gbk;
    case FetchFailure::kRefused:
      return "连接被拒绝"_gbk;
    case FetchFailure::kTimedOut:
      return "超时"_gbk;
    case FetchFailure::kCut:
      return CutReason(attempt.offset() + fetched.bytes,
                       attempt.total() > 0 ? attempt.total() : -1);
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

SaveResult Fail(Text reason) {
  SaveResult result;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

SaveResult SaveSong(const SaveRequest& request) {
  if (!FolderExists(request.saveFolder)) return Fail("保存目录不存在"_gbk);
  RemoveStalePartialFiles(request.saveFolder, kStalePartialAge);
  PartialFile file;
  const Text key = PartialFileKey(request.address, request.saveFolder + "/" + request.stem);
  switch (file.Open(request.saveFolder, key)) {
    case PartialOpen::kOpened:
      break;
    case PartialOpen::kNoFolder:
      return Fail("保存目录不存在"_gbk);
    case PartialOpen::kUnwritable:
      return Fail("无法写入文件"_gbk);
  }
  std::optional<ResumeNote> resume = ParseResumeNote(file.ReadNote());
  if (resume && resume->address != request.address) resume.reset();
  if (!resume && (file.Size() > 0 && !file.Truncate())) return Fail("无法写入文件"_gbk);

  std::optional<Attempt> tried(std::in_place, request, file, resume);
  FetchResult fetched = tried->Run();
  if (tried->mismatched()) {
    // The server no longer has what the file holds the start of: all of it comes again.
    if (!file.Truncate()) return Fail("无法写入文件"_gbk);
    file.RemoveNote();
    tried.emplace(request, file, std::nullopt);
    fetched = tried->Run();
  }
  const Attempt& attempt = *tried;
  const std::int64_t held = attempt.offset() + fetched.bytes;
  const bool whole = fetched.complete && attempt.refusedStatus() == 0 && held > 0;
  if (!whole) {
    SaveResult result = Fail(FailureReason(fetched, attempt));
    result.stopped = fetched.failure == FetchFailure::kStopped && !attempt.writeFailed() &&
                     attempt.refusedStatus() == 0 && !attempt.mismatched();
    const bool interrupted = result.stopped || fetched.failure == FetchFailure::kCut ||
                             fetched.failure == FetchFailure::kTimedOut;
    result.kept = interrupted && attempt.resumable() && held > 0;
    if (result.kept) file.Keep();
    return result;
  }
  const Text finalPath = SongFileName(request.saveFolder, request.stem,
                                      AudioExtension(file.ReadStart(kAudioSignatureBytes)));
  file.SetFinalPath(finalPath);
  if (!file.Commit()) return Fail("无法写入文件"_gbk);
  SaveResult result;
  result.saved = true;
  result.savedPath = finalPath;
  return result;
}

}  // namespace qoravel
