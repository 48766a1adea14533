/*
 * Builds the demo service's answers from the demo catalogue. A search answer lists, as JSON
 * records, the songs whose name, singer or album holds the keyword, each with one address per
 * quality. A file body is a generated silent MP3 whose bit rate depends on the quality. Both
 * listeners call these two functions for each request.
 */
#include "music/demo_service.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "music/demo_audio.h"
#include "music/demo_catalogue.h"
#include "music/search_service.h"
#include "textcore/url_encode.h"

namespace qoravel {

namespace {

constexpr int kAudioFrames = 115;  // about three seconds

// Higher qualities are larger files: each quality has its own bit rate.
int Kilobits(Quality quality) {
  switch (quality) {
    case Quality::kFlac:
      return 320;
    case Quality::kSq:
      return 256;
    case Quality::kHq:
      return 192;
    case Quality::kLq:
      return 128;
  }
  // Reached only for a value outside the four named cases.
  return 128;
}

std::string JsonString(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool Matches(const DemoSong& song, const std::string& keyword) {
  if (keyword.empty()) return true;
  // Keyword and fields go through AsciiLower alike, so the test is a substring search on the
  // lowered texts.
  const std::string sought = AsciiLower(keyword);
  for (std::string_view field : {song.name, song.artist, song.album}) {
    if (AsciiLower(field).find(sought) != std::string::npos) return true;
  }
  return false;
}

std::string SongAddress(const DemoSong& song, Quality quality, const std::string& host) {
  // A missing quality gives an empty address, so the record carries "" for that URL field.
  if (!HasQuality(song, quality)) return {};
  return "http://" + host + "/music/file/" + std::to_string(song.id) + "/" +
         std::string(QualityName(quality)) + ".mp3";
}

std::string SongRecord(const DemoSong& song, const std::string& host) {
  return "{\"SongId\":" + std::to_string(song.id) + ",\"SongName\":" + JsonString(song.name) +
         ",\"Artist\":" + JsonString(song.artist) + ",\"Album\":" + JsonString(song.album) +
         ",\"Length\":" + JsonString(song.length) +
         ",\"FlacUrl\":" + JsonString(SongAddress(song, Quality::kFlac, host)) +
         ",\"SqUrl\":" + JsonString(SongAddress(song, Quality::kSq, host)) +
         ",\"HqUrl\":" + JsonString(SongAddress(song, Quality::kHq, host)) +
         ",\"LqUrl\":" + JsonString(SongAddress(song, Quality::kLq, host)) + "}";
}

}  // namespace

std::string DemoSearchAnswer(const std::string& keyword, const std::string& host) {
  std::string records;
  int total = 0;
  for (const DemoSong& song : DemoCatalogue()) {
    if (!Matches(song, keyword)) continue;
    // A comma goes before every record but the first, while total counts the matches.
    if (total++ > 0) records += ",";
    records += SongRecord(song, host);
  }
  return "{\"code\":200,\"msg\":\"ok\",\"data\":{\"total\":" + std::to_string(total) +
         ",\"list\":[" + records + "]}}";
}

bool DemoFileBody(int songId, const std::string& quality, std::string& body) {
  const DemoSong* song = FindDemoSong(songId);
  // Finds the quality whose name is the given text. An unknown song or name, or a quality the song
  // lacks, gives false and leaves body untouched; "hq" makes a 192 kbit/s file.
  for (Quality each : kQualities) {
    if (song != nullptr && QualityName(each) == quality && HasQuality(*song, each)) {
      body = SilentMp3({Kilobits(each), kAudioFrames}, song->name, song->artist);
      return true;
    }
  }
  return false;
}

}  // namespace qoravel
