// SaveSong: one download's fetch into its partial file in the save folder, resumed from what an
// earlier, interrupted download of the same address left there, and its rename to the song's
// name once whole. Runs on a download worker.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "http/proxy_choice.h"
#include "textcore/text.h"

namespace qoravel {

struct SaveRequest {
  Text address;
  Text saveFolder;
  Text singer;  // the file is named after both (SongFileName)
  Text songName;
  std::function<void(std::int64_t received, std::int64_t total)> progress{};  // may be empty
  std::function<bool()> stopRequested{};                                      // may be empty
  std::optional<RequestProxy> proxy{};  // nothing: the system's proxy (see FetchOptions)
};

struct SaveResult {
  bool saved = false;
  bool skipped = false;  // saved: the song's file already held the same bytes, and stays
  bool stopped = false;  // ended by stopRequested
  bool kept = false;     // the partial file stays for a later download to resume
  Text savedPath;        // after a success
  Text reason;           // after a failure, in the user's words: "HTTP 404", "连接被拒绝", ...
  // A failure that may pass if tried again later: connection refused or cut, a time-out, HTTP
  // 429 or 5xx. retryAfterSeconds: how long the server asked to wait, -1 when it did not say.
  bool mayPass = false;
  std::int64_t retryAfterSeconds = -1;
};

// A download's place among the downloads of this process: the first of a song (one address
// under one name) fetches it; one claimed while that one runs waits for it and reports its
// result. Claimed on the thread that starts the download, so that two starts are ordered as
// they were made; a first claim dropped without its save lets the ones that joined it try.
class SaveClaim {
 public:
  SaveClaim(SaveClaim&&) noexcept;
  SaveClaim& operator=(SaveClaim&&) noexcept;
  ~SaveClaim();

 private:
  struct State;
  explicit SaveClaim(std::unique_ptr<State> state);
  friend SaveClaim ClaimSave(const SaveRequest& request);
  friend SaveResult SaveSong(const SaveRequest& request, SaveClaim claim);
  std::unique_ptr<State> state_;
};

[[nodiscard]] SaveClaim ClaimSave(const SaveRequest& request);

// Saves the song, or joins the download of it that the claim found running.
SaveResult SaveSong(const SaveRequest& request, SaveClaim claim);
// Claims and saves at once.
SaveResult SaveSong(const SaveRequest& request);

}  // namespace qoravel
